// Writes the program's icon at one size: a dark rounded square holding a few
// glows of the particles' colours, added up as the program blends them.
//
//   make_icon <output.png> <size>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/glow.h"

namespace {

struct Glow {
  double x, y;     // centre, as a fraction of the icon's side
  double radius;   // as a fraction of the side
  double r, g, b;  // colour, 0 to 1
};

// A burst leaving the centre: one large glow and smaller ones thrown outwards.
constexpr Glow kGlows[] = {
    {0.50, 0.50, 0.26, 1.00, 0.75, 0.30}, {0.30, 0.34, 0.16, 1.00, 0.45, 0.10},
    {0.70, 0.30, 0.14, 0.95, 0.90, 0.40}, {0.72, 0.68, 0.17, 1.00, 0.30, 0.20},
    {0.30, 0.70, 0.13, 0.90, 0.60, 0.15}, {0.52, 0.18, 0.08, 1.00, 0.95, 0.70},
    {0.84, 0.50, 0.07, 1.00, 0.55, 0.25}, {0.16, 0.52, 0.07, 1.00, 0.85, 0.45},
};

constexpr double kBackground[3] = {0.05, 0.06, 0.12};

// How much of the pixel at (px, py), in units of the side, lies inside the
// rounded square, from its signed distance to the edge.
double squareCoverage(double px, double py, double pixel) {
  const double inset = 0.5 * pixel;  // the edge stays clear of the border pixels
  const double corner = 0.18;
  const double half = 0.5 - inset;
  const double qx = std::fabs(px - 0.5) - (half - corner);
  const double qy = std::fabs(py - 0.5) - (half - corner);
  const double outside =
      std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - corner;
  return std::clamp(0.5 - outside / pixel, 0.0, 1.0);
}

std::uint8_t channel(double v) {
  return static_cast<std::uint8_t>(std::lround(255.0 * std::clamp(v, 0.0, 1.0)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <output.png> <size>\n", argv[0]);
    return EXIT_FAILURE;
  }
  const int size = std::atoi(argv[2]);
  if (size < 8 || size > 1024) {
    std::fprintf(stderr, "%s: size must be 8 to 1024\n", argv[0]);
    return EXIT_FAILURE;
  }

  const double pixel = 1.0 / size;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double px = (x + 0.5) * pixel;
      const double py = (y + 0.5) * pixel;
      double colour[3] = {kBackground[0], kBackground[1], kBackground[2]};
      for (const Glow& g : kGlows) {
        // Small icons keep their glows at least two pixels across.
        const double radius = std::max(g.radius, 2.0 * pixel);
        const double a = glow(std::hypot(px - g.x, py - g.y) / radius);
        colour[0] += a * g.r;
        colour[1] += a * g.g;
        colour[2] += a * g.b;
      }
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      for (int c = 0; c < 3; ++c) p[c] = channel(colour[c]);
      p[3] = channel(squareCoverage(px, py, pixel));
    }
  }
  return saveGlowImage(argv[0], argv[1], size, rgba);
}
