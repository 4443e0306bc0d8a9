#pragma once
// An image file read by name with the platform's own decoder: libpng on the
// desktop, the browser's image decoder on the web. A file that cannot be read
// yields no image and a short reason for the caller's message.

#include <string>

#include "platform/image.h"

ImageLoadResult loadImageFile(const std::string& fileName);
