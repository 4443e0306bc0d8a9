/*
 * Rebuilds the overlay's lines each frame into buffers the object owns, so the returned views stay
 * valid only until the next compose.
 */
#include "shell/overlay.h"

#include <algorithm>
#include <cstdio>

#include "shell/controls.h"
#include "shell/scene.h"

Overlay::Overlay() { lines_.reserve(kMaxLines); }

const std::vector<OverlayLine>& Overlay::compose(const Scene& scene, const LoopState& loop) {
  lines_.clear();
  // snprintf into fixed buffers: nothing is allocated per frame. Reals are the
  // float widened to double, printed with every digit "%#.9g" keeps.
  auto add = [this](int x, int y, const char* format, auto... args) {
    // Each line writes into the buffer at its own index, so later lines never overwrite text an
    // earlier view points at.
    auto& buffer = text_[lines_.size()];
    const int n = std::snprintf(buffer.data(), buffer.size(), format, args...);
    // snprintf returns the untruncated length, or a negative value on error; clamping to size
    // minus one keeps the view within the bytes actually written.
    const auto length = static_cast<std::size_t>(n < 0 ? 0 : n);
    lines_.push_back({std::string_view(buffer.data(), std::min(length, buffer.size() - 1)), x, y});
  };

  add(kScreenWidth - 96, kScreenHeight - 24, "FPS : %d", loop.shownFps);
  add(8, 8, "%d particles on screen", scene.system.liveCount);
  // With help off, only the frame-rate and particle-count lines are returned.
  if (loop.showHelp == 0) return lines_;

  int y = 75;
  // Rows go down 15 pixels each from 75, so the twelfth row lands at 240.
  for (const HelpLine& line : kHelpLines) {
    const auto value = fieldsOf(line.shows, scene, loop);
    if (value.whole) {
      add(8, y, "%s%d)", line.text, *value.whole);
    } else if (value.reals[0]) {
      add(8, y, "%s%#.9g)", line.text, static_cast<double>(*value.reals[0]));
    } else {
      add(8, y, "%s", line.text);
    }
    y += 15;
  }
  return lines_;
}
