// Writes the particle image: a soft, round, white glow whose alpha falls from
// full at the centre smoothly to 0 at the rim, and stays 0 beyond it.
//
//   make_particle_image <output.png> [size]

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/glow.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <output.png> [size]\n", argv[0]);
    return EXIT_FAILURE;
  }
  const int size = argc == 3 ? std::atoi(argv[2]) : 64;
  if (size < 2 || size > 4096) {
    std::fprintf(stderr, "%s: size must be 2 to 4096\n", argv[0]);
    return EXIT_FAILURE;
  }

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  const double centre = size / 2.0;
  // The rim lies a pixel inside the border, so the outermost pixels are fully
  // clear and the quad's edge never shows, not even under linear filtering.
  const double radius = centre - 1.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Pixel centres, measured in radii from the image's centre.
      const double dx = (x + 0.5 - centre) / radius;
      const double dy = (y + 0.5 - centre) / radius;
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(std::lround(255.0 * glow(std::sqrt(dx * dx + dy * dy))));
    }
  }
  return saveGlowImage(argv[0], argv[1], size, rgba);
}
