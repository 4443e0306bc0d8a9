#include "platform/gl/offscreen_gl.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

OffscreenDisplay::~OffscreenDisplay() {
  if (context_ == nullptr) return;
  OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
  OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
}

std::optional<std::string> OffscreenDisplay::open(int width, int height) {
  // The window asks for a 16-bit depth buffer and nothing else; a legacy profile
  // keeps the fixed-function calls the program draws with.
  const int attributes[] = {OSMESA_FORMAT,
                            OSMESA_RGBA,
                            OSMESA_DEPTH_BITS,
                            16,
                            OSMESA_STENCIL_BITS,
                            0,
                            OSMESA_ACCUM_BITS,
                            0,
                            OSMESA_PROFILE,
                            OSMESA_COMPAT_PROFILE,
                            OSMESA_CONTEXT_MAJOR_VERSION,
                            2,
                            OSMESA_CONTEXT_MINOR_VERSION,
                            1,
                            0};
  OSMesaContext context = OSMesaCreateContextAttribs(attributes, nullptr);
  if (context == nullptr) return std::string("Mesa could not create an offscreen GL context");
  context_ = context;
  buffer_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  if (OSMesaMakeCurrent(context, buffer_.data(), GL_UNSIGNED_BYTE, width, height) == 0)
    return std::string("Mesa could not make the offscreen GL context current");
  width_ = width;
  height_ = height;
  return std::nullopt;
}

void OffscreenDisplay::finishFrame() const { glFinish(); }

void OffscreenDisplay::readFrame(std::vector<std::uint8_t>& rgb) const {
  finishFrame();
  // Rows of 3-byte pixels need not be a multiple of 4 bytes long; the pack state
  // is saved, since nothing else here expects it changed.
  GLint alignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}
