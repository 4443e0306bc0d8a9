/*
 * Sizes the texture within GL_MAX_TEXTURE_SIZE, clears stale GL errors, and has uploadLevels fill
 * a new texture under 1-byte unpack alignment; the caller's binding and alignment come back
 * afterwards, and a failed texture is deleted.
 */
#include "platform/gl/texture_upload.h"

#include <GL/gl.h>

#include <cstdint>

#include "platform/fatal.h"
#include "platform/gl/texture_levels.h"
#include "platform/web/box_scale.h"

// WebGL has no proxy textures and no GLU: the largest size comes from
// GL_MAX_TEXTURE_SIZE, and the levels are scaled by boxScale.
namespace {

// Words for the glGetError codes, passed to uploadLevels; any other code is "unknown error".
const char* errorName(unsigned error) {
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

// Returns null: box scaling has no failure to report.
const char* scaleWithBoxes(const Image& image, int width, int height, std::uint8_t* out) {
  boxScale(image.rgba.data(), image.width, image.height, out, width, height);
  return nullptr;
}

}  // namespace

TextureUpload uploadTexture(const Image& image, bool mipmapped) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (maxSize < 1) fatalError("Unable to calculate tex size");
  int width = nextPowerOfTwo(image.width);
  // With a maximum of 2048, a width of 8192 halves to 4096, then 2048.
  int height = nextPowerOfTwo(image.height);
  while (width > maxSize) width /= 2;
  while (height > maxSize) height /= 2;

  // Errors left by others would be taken for the upload's own.
  while (glGetError() != GL_NO_ERROR) {
  }
  // Saved so the caller's binding and unpack alignment are restored below.
  GLint previousBinding = 0;
  GLint previousAlignment = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousBinding);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

  TextureUpload upload;
  glGenTextures(1, &upload.name);
  glBindTexture(GL_TEXTURE_2D, upload.name);
  upload.failure = uploadLevels(image, width, height, mipmapped, scaleWithBoxes, errorName);

  glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousBinding));
  // On failure the texture is deleted and the name reported is 0.
  if (!upload.failure.empty()) {
    glDeleteTextures(1, &upload.name);
    upload.name = 0;
  }
  return upload;
}
