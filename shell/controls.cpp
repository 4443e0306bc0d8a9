#include "shell/controls.h"

#include <climits>

namespace {

bool passes(Guard guard, float bound, double value) {
  switch (guard) {
    case Guard::kNone:
      return true;
    case Guard::kAbove:
      return value > bound;
    case Guard::kBelow:
      return value < bound;
  }
  return true;
}

// The step is a float constant widened to double: a step of 0.01 is
// 0.00999999977648258, which is what makes one frame of Right arrow land on 0.
float stepped(float value, float step) {
  return static_cast<float>(static_cast<double>(value) + static_cast<double>(step));
}

// Counts with no upper limit still stop at INT_MAX instead of overflowing; the
// ones that go down are guarded above zero.
int stepped(int value, float step) {
  const long long next = static_cast<long long>(value) + static_cast<long long>(step);
  return next > INT_MAX ? INT_MAX : static_cast<int>(next);
}

void apply(const Control& control, Scene& scene, LoopState& loop) {
  if (control.quantity == Quantity::kPalette) {
    const Palette* palette = &kPalettes[static_cast<std::size_t>(control.step) - 1];
    scene.settings.palette = palette;
    scene.emitter.palette = palette;
    return;
  }
  const auto fields = fieldsOf(control.quantity, scene, loop);
  if (int* whole = fields.whole) {
    if (!passes(control.guard, control.bound, *whole)) return;
    *whole =
        control.change == Change::kToggle ? (*whole == 0 ? 1 : 0) : stepped(*whole, control.step);
  } else {
    for (const float* real : fields.reals) {
      if (real && !passes(control.guard, control.bound, *real)) return;
    }
    for (float* real : fields.reals) {
      if (!real) continue;
      *real = control.change == Change::kNegate ? static_cast<float>(*real * -1.0)
                                                : stepped(*real, control.step);
    }
  }
  if (control.reconfigures) reconfigureEmitter(scene);
}

}  // namespace

void applyControls(Keyboard& keyboard, Scene& scene, LoopState& loop) {
  for (const Control& control : kControls) {
    const bool active = control.query == KeyQuery::kPressed ? keyboard.pressed(control.key) > 0
                                                            : keyboard.held(control.key);
    if (active) apply(control, scene, loop);
  }
}
