#include "platform/image_file.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <new>

// The page has the browser decode its images while it loads (platform/web/preload.js);
// here they are only taken from the browser, as 8-bit RGBA rows, first row first.
ImageLoadResult loadImageFile(const std::string& fileName) {
  ImageLoadResult result;
  int width = 0;
  int height = 0;
  char* decoded = emscripten_get_preloaded_image_data(fileName.c_str(), &width, &height);
  if (decoded == nullptr || width < 1 || height < 1) {
    std::free(decoded);
    result.reason = "the page has no such image (missing, or not an image the browser decodes)";
    return result;
  }
  try {
    auto image = std::make_unique<Image>();
    image->width = width;
    image->height = height;
    image->rgba.resize(static_cast<std::size_t>(width) * height * 4);
    std::memcpy(image->rgba.data(), decoded, image->rgba.size());
    result.image = std::move(image);
  } catch (const std::bad_alloc&) {
    result.reason = "out of memory for the image";
  }
  std::free(decoded);
  return result;
}
