/*
 * Decodes every image file as PNG; the PNG decoder reports other formats.
 */
#include "platform/image_file.h"

#include "platform/png/png_image.h"

ImageLoadResult loadImageFile(const std::string& fileName) { return loadPngImage(fileName); }
