/*
 * Fills the bound texture's levels in turn from level 0 at the fitted size. A level the same size
 * as the image takes its pixels directly; any other is scaled from the full image into one reused
 * buffer. Each side above 1 halves per level, so 4x1 gives levels 4x1, 2x1 and 1x1.
 */
#include "platform/gl/texture_levels.h"

#include <GL/gl.h>

#include <new>

#include "platform/gl/texture_format.h"

std::string uploadLevels(const Image& image, int width, int height, bool mipmapped,
                         ScaleImage scale, GlErrorText errorText) {
  const auto size = [](int w, int h) { return std::to_string(w) + "x" + std::to_string(h); };
  Pixels level;
  for (int lod = 0;; ++lod) {
    const void* pixels = image.rgba.data();
    if (width != image.width || height != image.height) {
      try {
        level.resize(static_cast<std::size_t>(width) * height * 4);
      } catch (const std::bad_alloc&) {
        return "out of memory for a " + size(width, height) + " texture";
      }
      if (const char* refused = scale(image, width, height, level.data()))
        return "cannot scale the image to " + size(width, height) + ": " + refused;
      pixels = level.data();
    }
    glTexImage2D(GL_TEXTURE_2D, lod, kRgbaInternalFormat, width, height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
      return "the GL refused the " + size(width, height) + " level: " + errorText(error);
    // Without mipmaps, only level 0 is made.
    if (!mipmapped || (width == 1 && height == 1)) return {};
    if (width > 1) width /= 2;
    if (height > 1) height /= 2;
  }
}
