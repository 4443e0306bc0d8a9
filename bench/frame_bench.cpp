// particles-frame-bench: whole frames of the program with a full pool, drawn by
// Mesa's software renderer into an 800x600 offscreen context as fast as they come
// (no refresh pacing), and where each frame's time goes: the simulation step, the
// draw-array fill, the GL draw and the text overlay.
//
// The frames are the program's own: Demo::frame with the program's GL frame output,
// so update, draw, overlay composition and its drawing are the real code. Only the
// presentation differs: it waits for the renderer (glFinish) instead of swapping.

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/gl/offscreen_gl.h"
#include "platform/scripted_input.h"
#include "shell/demo.h"
#include "shell/gl/gl_frame_output.h"
#include "shell/gl/gl_setup.h"

namespace {

using Seconds = std::chrono::duration<double>;
using Instant = std::chrono::steady_clock::time_point;

Instant now() { return std::chrono::steady_clock::now(); }

// The frame-rate measurement reads real milliseconds, as in the program.
class SteadyClock final : public Clock {
 public:
  std::uint32_t milliseconds() override {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(ms);
  }
};

struct PhaseTimes {
  double update = 0.0;  // the controls and the simulation step
  double fill = 0.0;    // the draw-array fill
  double draw = 0.0;    // clearing and the particle batch, until the renderer is done
  double text = 0.0;    // the frame-rate measurement, the overlay and its drawing
  long long liveSum = 0;
  int frames = 0;

  double total() const { return update + fill + draw + text; }
};

// The program's frame output with a clock on every hook. The draw is followed by
// glFinish, so the rasterising it queued is charged to it and not to the text.
//
// draw() fills the arrays itself; the fill is timed separately, by filling the
// same frame's arrays just before, and that time is taken off the draw's. The
// extra fill is left out of the frame's total.
class TimedOutput final : public GlFrameOutput {
 public:
  explicit TimedOutput(const OffscreenDisplay& display) : display_(display) {}

  PhaseTimes times;

  void startFrame() { frameStart_ = now(); }

  void beginFrame() override {
    const Instant start = now();
    GlFrameOutput::beginFrame();
    const Instant end = now();
    times.update += Seconds(start - frameStart_).count();  // Escape test and controls
    times.draw += Seconds(end - start).count();
    updateStart_ = end;
  }

  void drawParticles(ParticleSystem& system) override {
    const Instant start = now();
    times.update += Seconds(start - updateStart_).count();
    fillDrawArrays(system, system.drawArrays);
    const Instant filled = now();
    GlFrameOutput::drawParticles(system);
    glFinish();
    textStart_ = now();
    const double fill = Seconds(filled - start).count();
    times.fill += fill;
    times.draw += std::max(0.0, Seconds(textStart_ - filled).count() - fill);
    times.liveSum += system.liveCount;
  }

  void present() override {
    display_.finishFrame();
    times.text += Seconds(now() - textStart_).count();
    ++times.frames;
  }

 private:
  const OffscreenDisplay& display_;
  Instant frameStart_, updateStart_, textStart_;
};

constexpr int kSettleUpdates = 600;  // longer than any particle lives
constexpr int kWarmUpFrames = 30;    // the renderer compiles its shaders on first use
constexpr int kFramesPerRepetition = 60;
constexpr int kRepetitions = 5;

}  // namespace

int main() {
  OffscreenDisplay display;
  if (const auto reason = display.open(kScreenWidth, kScreenHeight)) {
    std::fprintf(stderr, "particles-frame-bench: %s\n", reason->c_str());
    return 1;
  }
  setProjection(kScreenWidth, kScreenHeight);
  initGLState();
  const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = rendererName ? rendererName : "unknown renderer";

  SceneServices services;
  services.loadTexture = [](ParticleSystem& system) { system.loadTexture(PARTICLE_IMAGE); };
  Demo demo(services);
  Scene& scene = demo.scene();
  if (scene.system.texMaxU != 1.0f) {
    std::fprintf(stderr, "particles-frame-bench: cannot load %s\n", PARTICLE_IMAGE);
    return 1;
  }

  // A full pool in a steady state: a burst every update of a little more than the
  // pool loses per update (10000 bodies over a life of about 500 updates), so the
  // pool is the limit and lives are spread evenly, as in a long run.
  scene.settings.emissionInterval = 0;
  scene.settings.particlesPerEmission = kPoolSize / scene.settings.particleLife + 5;
  reconfigureEmitter(scene);
  for (int i = 0; i < kSettleUpdates; ++i) scene.system.update();

  ScriptedKeyboard keyboard;  // no key is ever pressed
  SteadyClock clock;
  TimedOutput output(display);
  PhaseTimes best;
  for (int r = 0; r <= kRepetitions; ++r) {
    output.times = PhaseTimes{};
    const int frames = r == 0 ? kWarmUpFrames : kFramesPerRepetition;
    for (int f = 0; f < frames; ++f) {
      output.startFrame();
      if (!demo.frame(keyboard, clock, output)) return 1;
    }
    if (r > 0 && (best.frames == 0 || output.times.total() < best.total())) best = output.times;
  }

  const double frame = best.total() / best.frames;
  const auto share = [&](double phase) { return 100.0 * phase / best.total(); };
  const bool llvmpipe = renderer.find("llvmpipe") != std::string::npos;
  std::printf("\nWhole frame (fastest of %d runs of %d frames, help text off; %s):\n", kRepetitions,
              kFramesPerRepetition, renderer.c_str());
  std::printf(
      "whole frame (%s, %dx%d, %lld live): %.0f fps; update %.0f%%, fill %.0f%%, draw %.0f%%, "
      "text %.0f%%\n",
      llvmpipe ? "llvmpipe" : "not llvmpipe", kScreenWidth, kScreenHeight,
      best.liveSum / best.frames, 1.0 / frame, share(best.update), share(best.fill),
      share(best.draw), share(best.text));
  std::printf("  per frame: %.2f ms; update %.3f ms, fill %.3f ms, draw %.2f ms, text %.3f ms\n",
              1e3 * frame, 1e3 * best.update / best.frames, 1e3 * best.fill / best.frames,
              1e3 * best.draw / best.frames, 1e3 * best.text / best.frames);
  return 0;
}
