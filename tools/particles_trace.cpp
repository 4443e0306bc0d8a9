// particles-trace FRAMES [SCRIPT]: runs the demo's frames without a display, with
// the keys of SCRIPT, and prints the whole state after the last frame.

#include <cstdio>
#include <string>
#include <vector>

#include "tools/scripted_run.h"

namespace {

constexpr int kUsageError = 2;

int usage(const char* why) {
  std::fprintf(stderr, "particles-trace: %s\nusage: particles-trace FRAMES [SCRIPT]\n", why);
  return kUsageError;
}

double wide(float v) { return static_cast<double>(v); }

int paletteNumber(const Palette* palette) {
  for (std::size_t i = 0; i < kPalettes.size(); ++i) {
    if (palette == &kPalettes[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

void printState(const Demo& demo, long long completed) {
  const Scene& scene = demo.scene();
  const ParticleSystem& s = scene.system;
  const Emitter& e = scene.emitter;
  const EmitterSettings& c = scene.settings;
  std::printf("frames %lld\n", completed);
  std::printf("system %d %d %d %d %d %.9g %.9g %.9g\n", s.liveCount, s.freeCount, s.capacity,
              s.attractionEnabled, s.minVisibleAge, wide(s.particleSize), wide(s.depth),
              wide(s.damping));
  std::printf("emitter %.9g %.9g %.9g %.9g %d %d %d %d %.9g %.9g %.9g %.9g %.9g %d %d %d\n",
              wide(e.position.x), wide(e.position.y), wide(e.angle), wide(e.rotationSpeed),
              e.emitting, e.framesSinceEmission, e.particlesPerEmission, e.emissionInterval,
              wide(e.spread), wide(e.spreadStart), wide(e.spreadStep), wide(e.particleSpeed),
              wide(e.particleSpeedVariation), e.particleLife, e.particleLifeVariation,
              paletteNumber(e.palette));
  std::printf("settings %d %d %.9g %.9g %.9g %d %d %d\n", c.particlesPerEmission,
              c.emissionInterval, wide(c.spread), wide(c.particleSpeed),
              wide(c.particleSpeedVariation), c.particleLife, c.particleLifeVariation,
              paletteNumber(c.palette));
  for (const Attractor* a : {&scene.attractor1, &scene.attractor2}) {
    std::printf("attractor %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", wide(a->position.x),
                wide(a->position.y), wide(a->mass), wide(a->radius), wide(a->strength),
                wide(a->maxForce), wide(a->polarity));
  }
  forEachLive(s, [](const Body& p) {
    std::printf("particle %.9g %.9g %.9g %.9g %.9g %.9g %d %d %.9g %.9g %.9g\n", wide(p.position.x),
                wide(p.position.y), wide(p.previousPosition.x), wide(p.previousPosition.y),
                wide(p.velocity.x), wide(p.velocity.y), p.life, p.maxLife, wide((*p.colour)[0]),
                wide((*p.colour)[1]), wide((*p.colour)[2]));
  });
  if (completed == 0) return;
  for (const OverlayLine& line : demo.overlay().lines()) {
    std::printf("text %d %d %.*s\n", line.x, line.y, static_cast<int>(line.text.size()),
                line.text.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return usage("expected FRAMES and an optional SCRIPT");
  long long frames = 0;
  if (!parseWholeNumber(argv[1], frames) || frames < 0) {
    return usage("FRAMES must be a whole number, 0 or more");
  }

  std::vector<KeyEvent> events;
  if (argc == 3) {
    std::string error;
    switch (loadKeyScript(argv[2], events, error)) {
      case ScriptLoad::kLoaded:
        break;
      case ScriptLoad::kUnreadable:
        return usage(error.c_str());
      case ScriptLoad::kMalformed:
        std::fprintf(stderr, "particles-trace: %s\n", error.c_str());
        return kUsageError;
    }
  }

  ScriptedRun run(events, SceneServices{});
  FrameOutput noDisplay;
  long long completed = 0;
  for (long long f = 1; f <= frames; ++f) {
    if (!run.runFrame(f, noDisplay)) break;
    completed = f;
  }
  printState(run.demo(), completed);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
