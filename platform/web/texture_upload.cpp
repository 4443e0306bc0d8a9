#include "platform/gl/texture_upload.h"

#include <GL/gl.h>

#include <new>
#include <string>

#include "platform/fatal.h"
#include "platform/gl/texture_format.h"
#include "platform/web/box_scale.h"

// WebGL has no proxy textures and no GLU: the largest size comes from
// GL_MAX_TEXTURE_SIZE, and the levels are scaled by boxScale.

int nextPowerOfTwo(int n) {
  int size = 1;
  while (size < n && size < (1 << 30)) size *= 2;
  return size;
}

namespace {

const char* errorName(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM:
      return "invalid enumerant";
    case GL_INVALID_VALUE:
      return "invalid value";
    case GL_INVALID_OPERATION:
      return "invalid operation";
    case GL_OUT_OF_MEMORY:
      return "out of memory";
    default:
      return "unknown error";
  }
}

}  // namespace

TextureUpload uploadTexture(const Image& image, bool mipmapped) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (maxSize < 1) fatalError("Unable to calculate tex size");
  int width = nextPowerOfTwo(image.width);
  int height = nextPowerOfTwo(image.height);
  while (width > maxSize) width /= 2;
  while (height > maxSize) height /= 2;

  // Errors left by others would be taken for the upload's own.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLint previousBinding = 0;
  GLint previousAlignment = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousBinding);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

  TextureUpload upload;
  glGenTextures(1, &upload.name);
  glBindTexture(GL_TEXTURE_2D, upload.name);

  // Each level is scaled from the image itself, as on the desktop.
  const auto size = [](int w, int h) { return std::to_string(w) + "x" + std::to_string(h); };
  Pixels level;
  for (int lod = 0;; ++lod) {
    const void* pixels = image.rgba.data();
    if (width != image.width || height != image.height) {
      try {
        level.resize(static_cast<std::size_t>(width) * height * 4);
      } catch (const std::bad_alloc&) {
        upload.failure = "out of memory for a " + size(width, height) + " texture";
        break;
      }
      boxScale(image.rgba.data(), image.width, image.height, level.data(), width, height);
      pixels = level.data();
    }
    glTexImage2D(GL_TEXTURE_2D, lod, kRgbaInternalFormat, width, height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
      upload.failure = "the GL refused the " + size(width, height) + " level: " + errorName(error);
      break;
    }
    if (!mipmapped || (width == 1 && height == 1)) break;
    if (width > 1) width /= 2;
    if (height > 1) height /= 2;
  }

  glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousBinding));
  if (!upload.failure.empty()) {
    glDeleteTextures(1, &upload.name);
    upload.name = 0;
  }
  return upload;
}
