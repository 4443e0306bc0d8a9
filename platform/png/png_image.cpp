#include "platform/png/png_image.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/png/png_errors.h"

namespace {

void readBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fread(data, 1, length, file) != length) {
    png_error(png, std::ferror(file) ? "read error" : "file is truncated");
  }
}

std::string openFailure(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "no such file";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EISDIR:
      return "is a directory";
    default:
      return std::strerror(error);
  }
}

// The two halves of decoding an opened PNG stream whose signature has been read
// already. libpng reports errors by longjmp, so each half calls setjmp in a frame
// of its own where only plain values live: the jump skips no destructor. The
// pixel buffer is allocated between them, by the caller, where running out of
// memory is an ordinary error and not a jump.
// Both stay out of line: inlined into the caller, the setjmp would share its
// frame with the caller's strings and vectors after all.

// Reads the header and sets the conversions to 8-bit RGBA.
[[gnu::noinline]] bool readHeader(png_structp png, png_infop info, png_uint_32& width,
                                  png_uint_32& height, const char*& reason) {
  if (setjmp(png_jmpbuf(png))) return false;

  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, kMaxImageDimension, kMaxImageDimension);
  png_read_info(png, info);

  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  // libpng refuses these itself; the test stays so that no change of its
  // limits can let an empty or huge image reach the allocation.
  if (width == 0 || height == 0) {
    reason = "image has no pixels";
    return false;
  }
  if (width > static_cast<png_uint_32>(kMaxImageDimension) ||
      height > static_cast<png_uint_32>(kMaxImageDimension)) {
    reason = "image is larger than 16384 pixels in one direction";
    return false;
  }

  const int colourType = png_get_color_type(png, info);
  // Palette to RGB, grey below 8 bits to 8 bits, tRNS to an alpha channel.
  png_set_expand(png);
  png_set_scale_16(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
    reason = "unsupported pixel layout";
    return false;
  }
  return true;
}

// Reads the pixels into the rows the caller allocated.
[[gnu::noinline]] bool readPixels(png_structp png, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

// Gives the image its pixel buffer and `rows` a pointer to each of its rows.
// Returns the reason when the memory is not there.
std::string allocatePixels(png_uint_32 width, png_uint_32 height, Image& image,
                           std::vector<png_bytep>& rows) {
  try {
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    rows.resize(height);
  } catch (const std::bad_alloc&) {
    image.rgba = {};
    rows = {};
    return "out of memory for " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
  }
  for (png_uint_32 y = 0; y < height; ++y) {
    rows[y] = image.rgba.data() + static_cast<std::size_t>(y) * width * 4;
  }
  return {};
}

}  // namespace

namespace {

// Decodes the PNG stream `file` from its first byte, and closes it.
ImageLoadResult decodeStream(std::FILE* file) {
  ImageLoadResult result;
  PngMessage message;
  png_byte signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, file) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    result.reason = std::ferror(file) ? openFailure(errno) : "not a PNG file";
    std::fclose(file);
    return result;
  }

  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, keepPngError, ignorePngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::fclose(file);
    result.reason = "out of memory";
    return result;
  }
  png_set_read_fn(png, file, readBytes);

  auto image = std::make_unique<Image>();
  std::vector<png_bytep> rows;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  const char* refusal = nullptr;
  std::string reason;
  bool decoded = readHeader(png, info, width, height, refusal);
  if (refusal) reason = refusal;
  if (decoded) {
    reason = allocatePixels(width, height, *image, rows);
    decoded = reason.empty() && readPixels(png, rows.data());
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);

  if (decoded) {
    result.image = std::move(image);
  } else {
    result.reason = reason.empty() ? std::string(message.text) : reason;
    if (result.reason.empty()) result.reason = "cannot be decoded";
  }
  return result;
}

}  // namespace

ImageLoadResult loadPngImage(const std::string& fileName) {
  std::FILE* file = std::fopen(fileName.c_str(), "rb");
  if (file == nullptr) return {nullptr, openFailure(errno)};
  struct stat status {};
  if (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode)) {
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    std::fclose(file);
    return {nullptr, openFailure(error)};
  }
  return decodeStream(file);
}

ImageLoadResult loadPngImage(const void* bytes, std::size_t size) {
  if (size == 0) return {nullptr, "not a PNG file"};
  // fmemopen only reads from the buffer; the cast drops a const it never uses.
  std::FILE* file = fmemopen(const_cast<void*>(bytes), size, "rb");
  if (file == nullptr) return {nullptr, openFailure(errno)};
  return decodeStream(file);
}

void keepPngError(png_structp png, png_const_charp message) {
  auto* kept = static_cast<PngMessage*>(png_get_error_ptr(png));
  std::snprintf(kept->text, sizeof kept->text, "%s", message);
  png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}
