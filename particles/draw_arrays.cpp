#include "particles/draw_arrays.h"

#include "particles/particle_system.h"

void fillDrawArrays(const ParticleSystem& system, DrawArrays& arrays) {
  const auto n = static_cast<std::size_t>(system.liveCount);
  arrays.vertices.resize(12 * n);
  arrays.texCoords.resize(8 * n);
  arrays.colours.resize(16 * n);
  arrays.quads = system.liveCount;

  const float maxU = system.texMaxU;
  const float maxV = system.texMaxV;
  if (maxU != arrays.texMaxU || maxV != arrays.texMaxV) {
    arrays.texCoordQuads = 0;
    arrays.texMaxU = maxU;
    arrays.texMaxV = maxV;
  }
  for (std::size_t q = arrays.texCoordQuads; q < n; ++q) {
    float* t = &arrays.texCoords[8 * q];
    // Lower left, upper left, upper right, lower right, each (s, t).
    t[0] = 0.0f, t[1] = 0.0f, t[2] = 0.0f, t[3] = maxV;
    t[4] = maxU, t[5] = maxV, t[6] = maxU, t[7] = 0.0f;
  }
  arrays.texCoordQuads = n;

  float* vertex = arrays.vertices.data();
  float* colour = arrays.colours.data();
  const double size = system.particleSize;
  const double minVisibleAge = system.minVisibleAge;
  forEachLive(system, [&](const Body& particle) {
    // A body emitted with life 0 has maxLife 0 too; it is drawn like any other
    // particle at the end of its life (size 0, alpha 0) rather than as 0 / 0.
    const double ratio = particle.maxLife == 0 ? 0.0
                                               : static_cast<double>(particle.life) /
                                                     static_cast<double>(particle.maxLife);
    const double s = size * ratio;
    // The age test does not change the size: a young particle is a full-size,
    // fully transparent quad. Ages are taken in double, where a life that has run
    // far below zero cannot overflow them.
    const double age = static_cast<double>(particle.maxLife) - particle.life;
    const float alpha = age < minVisibleAge ? 0.0f : static_cast<float>(ratio);
    const double x = particle.position.x;
    const double y = particle.position.y;
    const auto left = static_cast<float>(x - s);
    const auto right = static_cast<float>(x + s);
    const auto bottom = static_cast<float>(y - s);
    const auto top = static_cast<float>(y + s);
    // Lower left, upper left, upper right, lower right, each (x, y, 0).
    const float corners[12] = {left,  bottom, 0.0f, left,  top,    0.0f,
                               right, top,    0.0f, right, bottom, 0.0f};
    for (const float c : corners) *vertex++ = c;
    const Colour& paint = *particle.colour;
    for (int v = 0; v < 4; ++v) {
      *colour++ = paint[0];
      *colour++ = paint[1];
      *colour++ = paint[2];
      *colour++ = alpha;
    }
  });
}
