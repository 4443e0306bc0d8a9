#pragma once
// Turns an image into a 2D RGBA8 OpenGL texture whose sides are powers of two.
// Needs a current GL context.

#include <string>

#include "platform/image.h"

// The smallest power of two that is at least `n` (1 for n below 2).
inline int nextPowerOfTwo(int n) {
  int size = 1;
  while (size < n && size < (1 << 30)) size *= 2;
  return size;
}

struct TextureUpload {
  unsigned int name = 0;  // the texture, or 0 when the upload failed
  std::string failure;    // why it failed: memory ran out, or the GL or GLU refused
};

// Creates a texture holding the whole image, scaled (not padded) to the largest
// power-of-two size the GL accepts, with every mipmap level down to 1x1 when
// `mipmapped` is true. Leaves the 2D binding, the pixel-store settings and all
// texture parameters as they were. Ends the program with "Unable to calculate
// tex size" if the GL refuses even a 1x1 texture. A level that cannot be made
// (no memory to scale it into, gluScaleImage or glTexImage2D refusing it) fails
// the upload, with no texture left behind, rather than leave a blank level.
TextureUpload uploadTexture(const Image& image, bool mipmapped);
