#include "tests/render/gl_context.h"

#include <GL/gl.h>

#include <cstdlib>

OffscreenGl::OffscreenGl(int width, int height) {
  ok_ = !display_.open(width, height);
  if (ok_) glViewport(0, 0, width, height);
}

std::vector<std::uint8_t> OffscreenGl::readFrame() const {
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(width()) * height() * 4);
  // Rows of 4-byte pixels meet any pack alignment, so the pixel-store state
  // under test is left alone.
  glFinish();
  glReadPixels(0, 0, width(), height(), GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
  return frame;
}

Rgba OffscreenGl::pixel(int x, int y) const {
  std::uint8_t p[4] = {};
  glFinish();
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

bool near(const Rgba& actual, const Rgba& expected, int tolerance) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(actual[i] - expected[i]) > tolerance) return false;
  }
  return true;
}
