#pragma once
// What every texture upload does once its size is fitted to the GL: the levels of
// the bound texture, each scaled from the image itself rather than from the level
// above, so that no level inherits the blur of another. The desktop scales with
// GLU and the browser with a box filter of its own; each names the GL's errors its
// own way.

#include <cstdint>
#include <string>

#include "platform/image.h"

// Scales `image` to width × height RGBA pixels at `out`; null on success, else why not.
using ScaleImage = const char* (*)(const Image& image, int width, int height, std::uint8_t* out);
// The words for a GL error code.
using GlErrorText = const char* (*)(unsigned error);

// Fills level 0 of the bound 2D texture with the image at width × height, and every
// level below it down to 1x1 when `mipmapped` is true. Stops at the first level that
// cannot be made (no memory to scale it into, the scaler or the GL refusing it)
// and returns why; empty when every level was made. The GL's error flags must be
// clear before the call.
std::string uploadLevels(const Image& image, int width, int height, bool mipmapped,
                         ScaleImage scale, GlErrorText errorText);
