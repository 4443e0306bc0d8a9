#include "platform/gl/texture_upload.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>

#include "platform/fatal.h"
#include "platform/gl/texture_levels.h"

namespace {

const char* gluErrorText(unsigned error) {
  return reinterpret_cast<const char*>(gluErrorString(static_cast<GLenum>(error)));
}

bool proxyAccepts(int width, int height) {
  glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  GLint acceptedWidth = 0;
  glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &acceptedWidth);
  return acceptedWidth != 0;
}

// Halves every side above 1 until the GL accepts the size.
void fitTextureSize(int& width, int& height) {
  while (!proxyAccepts(width, height)) {
    if (width == 1 && height == 1) fatalError("Unable to calculate tex size");
    if (width > 1) width /= 2;
    if (height > 1) height /= 2;
  }
}

const char* scaleWithGlu(const Image& image, int width, int height, std::uint8_t* out) {
  const GLint scaled = gluScaleImage(GL_RGBA, image.width, image.height, GL_UNSIGNED_BYTE,
                                     image.rgba.data(), width, height, GL_UNSIGNED_BYTE, out);
  return scaled == 0 ? nullptr : gluErrorText(static_cast<unsigned>(scaled));
}

}  // namespace

TextureUpload uploadTexture(const Image& image, bool mipmapped) {
  int width = nextPowerOfTwo(image.width);
  int height = nextPowerOfTwo(image.height);
  fitTextureSize(width, height);

  // Errors left by others would be taken for the upload's own.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLint previousBinding = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousBinding);
  // gluScaleImage honours the pack and unpack settings, and rows whose byte
  // width is not a multiple of the alignment would be read past their end;
  // tightly packed rows everywhere, and the caller's settings back afterwards.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);

  TextureUpload upload;
  glGenTextures(1, &upload.name);
  glBindTexture(GL_TEXTURE_2D, upload.name);
  upload.failure = uploadLevels(image, width, height, mipmapped, scaleWithGlu, gluErrorText);

  glPopClientAttrib();
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousBinding));
  if (!upload.failure.empty()) {
    glDeleteTextures(1, &upload.name);
    upload.name = 0;
  }
  return upload;
}
