#pragma once
// The program's offscreen context (Mesa's software renderer), current for the
// lifetime of the object and with its viewport covering it, with helpers that
// read the frame back as RGBA for the tests.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gl/offscreen_gl.h"

using Rgba = std::array<int, 4>;

class OffscreenGl {
 public:
  OffscreenGl(int width, int height);

  bool ok() const { return ok_; }
  int width() const { return display_.width(); }
  int height() const { return display_.height(); }

  // The whole colour buffer, bottom row first, 4 bytes per pixel.
  std::vector<std::uint8_t> readFrame() const;
  // One pixel, (x, y) from the lower-left corner as GL counts.
  Rgba pixel(int x, int y) const;

 private:
  OffscreenDisplay display_;  // the program's own offscreen context
  bool ok_ = false;
};

// Red, green and blue within ±2 each: the software rasterizer rounds its own
// way. The frame's alpha is not part of the picture and is not compared.
bool near(const Rgba& actual, const Rgba& expected, int tolerance = 2);
