/*
 * Writes a demo's whole state as text lines, each opening with a tag word, in a fixed order: the
 * frame count, the particle system, the emitter, the emitter settings, the two attractors, one
 * line per live particle, then the overlay's lines. Each float is widened to double and printed
 * with %.9g. Palettes print as their number in kPalettes, not as pointers, so two runs can be
 * compared by their text.
 */
#include "tools/state_printer.h"

namespace {

double wide(float v) { return static_cast<double>(v); }

// Matched by address, not by contents: kPalettes[0] gives 1, kPalettes[2] gives 3, and null or a
// palette held anywhere else gives 0.
int paletteNumber(const Palette* palette) {
  for (std::size_t i = 0; i < kPalettes.size(); ++i) {
    if (palette == &kPalettes[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace

bool printState(std::FILE* out, const Demo& demo, long long completed) {
  const Scene& scene = demo.scene();
  const ParticleSystem& s = scene.system;
  const Emitter& e = scene.emitter;
  const EmitterSettings& c = scene.settings;
  std::fprintf(out, "frames %lld\n", completed);
  std::fprintf(out, "system %d %d %d %d %d %.9g %.9g %.9g\n", s.liveCount, s.freeCount, s.capacity,
               s.attractionEnabled, s.minVisibleAge, wide(s.particleSize), wide(s.depth),
               wide(s.damping));
  std::fprintf(out, "emitter %.9g %.9g %.9g %.9g %d %d %d %d %.9g %.9g %.9g %.9g %.9g %d %d %d\n",
               wide(e.position.x), wide(e.position.y), wide(e.angle), wide(e.rotationSpeed),
               e.emitting, e.framesSinceEmission, e.particlesPerEmission, e.emissionInterval,
               wide(e.spread), wide(e.spreadStart), wide(e.spreadStep), wide(e.particleSpeed),
               wide(e.particleSpeedVariation), e.particleLife, e.particleLifeVariation,
               paletteNumber(e.palette));
  std::fprintf(out, "settings %d %d %.9g %.9g %.9g %d %d %d\n", c.particlesPerEmission,
               c.emissionInterval, wide(c.spread), wide(c.particleSpeed),
               wide(c.particleSpeedVariation), c.particleLife, c.particleLifeVariation,
               paletteNumber(c.palette));
  // Always attractor1 first, then attractor2, so each line's position in the output says which
  // attractor it is.
  for (const Attractor* a : {&scene.attractor1, &scene.attractor2}) {
    std::fprintf(out, "attractor %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", wide(a->position.x),
                 wide(a->position.y), wide(a->mass), wide(a->radius), wide(a->strength),
                 wide(a->maxForce), wide(a->polarity));
  }
  // One line per live particle, in the order forEachLive visits them. The colour is read through
  // its pointer, so every live particle needs one set.
  forEachLive(s, [out](const Body& p) {
    std::fprintf(out, "particle %.9g %.9g %.9g %.9g %.9g %.9g %d %d %.9g %.9g %.9g\n",
                 wide(p.position.x), wide(p.position.y), wide(p.previousPosition.x),
                 wide(p.previousPosition.y), wide(p.velocity.x), wide(p.velocity.y), p.life,
                 p.maxLife, wide((*p.colour)[0]), wide((*p.colour)[1]), wide((*p.colour)[2]));
  });
  // With 0 frames completed no overlay has been drawn, so the printout has no text lines.
  if (completed > 0) {
    for (const OverlayLine& line : demo.overlay().lines()) {
      // The precision limits output to size() characters, so the text need not end in a NUL.
      std::fprintf(out, "text %d %d %.*s\n", line.x, line.y, static_cast<int>(line.text.size()),
                   line.text.data());
    }
  }
  // The error flag is sticky: one check after the last line covers every line.
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}
