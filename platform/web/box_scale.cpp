/*
 * Maps each output pixel to a fractional source rectangle, sums the RGBA of every source pixel it
 * overlaps weighted by the overlap, and divides by the rectangle's area.
 */
#include "platform/web/box_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The source span [begin, end) under pixel `i` of `outSize` pixels.
void span(int i, int inSize, int outSize, double& begin, double& end) {
  // Shrinking 4 pixels to 2 gives step 2, so pixel 1 covers [2, 4); enlarging 2 to 4 gives step
  // 0.5, so pixel 1 covers [0.5, 1.0), inside source pixel 0 alone.
  const double step = static_cast<double>(inSize) / outSize;
  begin = i * step;
  end = (i + 1) * step;
}

}  // namespace

void boxScale(const std::uint8_t* in, int inWidth, int inHeight, std::uint8_t* out, int outWidth,
              int outHeight) {
  for (int oy = 0; oy < outHeight; ++oy) {
    double y0 = 0, y1 = 0;
    span(oy, inHeight, outHeight, y0, y1);
    const int firstRow = static_cast<int>(y0);
    // For the last pixel the product can come out a hair above inHeight; the min keeps the ceiling
    // inside the image.
    const int endRow = std::min(inHeight, static_cast<int>(std::ceil(y1)));
    for (int ox = 0; ox < outWidth; ++ox) {
      double x0 = 0, x1 = 0;
      span(ox, inWidth, outWidth, x0, x1);
      const int firstColumn = static_cast<int>(x0);
      const int endColumn = std::min(inWidth, static_cast<int>(std::ceil(x1)));
      double sum[4] = {};
      for (int y = firstRow; y < endRow; ++y) {
        const double wy = std::min(y1, y + 1.0) - std::max(y0, static_cast<double>(y));
        for (int x = firstColumn; x < endColumn; ++x) {
          const double w = wy * (std::min(x1, x + 1.0) - std::max(x0, static_cast<double>(x)));
          const std::uint8_t* p = in + (static_cast<std::size_t>(y) * inWidth + x) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
        }
      }
      const double area = (x1 - x0) * (y1 - y0);
      std::uint8_t* q = out + (static_cast<std::size_t>(oy) * outWidth + ox) * 4;
      for (int c = 0; c < 4; ++c)
        q[c] = static_cast<std::uint8_t>(std::min(255.0, std::floor(sum[c] / area + 0.5)));
    }
  }
}
