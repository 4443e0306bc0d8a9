#pragma once
// The shape of a particle's glow, shared by the particle image and the icons, and
// how both tools save their square RGBA picture.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/png/png_write.h"

// Alpha at distance d from the centre, d = 1 at the rim: a smoothstep of the
// squared falloff, so both the value and its slope reach 0 at the edge and the
// glow has no visible border.
inline double glow(double d) {
  if (d >= 1.0) return 0.0;
  const double t = 1.0 - d * d;
  return t * t * (3.0 - 2.0 * t);
}

// Writes the size × size RGBA pixels to path as a PNG; the tool's exit status, with
// a message naming the file on failure.
inline int saveGlowImage(const char* program, const char* path, int size,
                         const std::vector<std::uint8_t>& rgba) {
  PngFormat format;
  format.width = format.height = size;
  format.colour = PngColour::kRgba;
  PngRows rows;
  for (int y = 0; y < size; ++y) rows.push_back(&rgba[static_cast<std::size_t>(y) * size * 4]);
  if (const auto reason = writePngFile(path, format, rows)) {
    std::fprintf(stderr, "%s: cannot write %s\n", program, reason->c_str());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
