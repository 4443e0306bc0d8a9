#include "platform/png_write.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// libpng reports through longjmp; the message is kept for the caller.
void onError(png_structp png, png_const_charp message) {
  auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
  *reason = message;
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

}  // namespace

std::optional<std::string> PngRgbWriter::write(const std::string& path, int width, int height,
                                               const std::uint8_t* bottomUpRgb) {
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  rows_.resize(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows_[static_cast<std::size_t>(y)] =
        bottomUpRgb + static_cast<std::size_t>(height - 1 - y) * stride;
  }

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return path + ": " + std::strerror(errno);

  std::string reason;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path + ": libpng could not start";
  }
  // Nothing with a destructor is created between here and the end of the writing,
  // so a jump back skips none.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path + ": " + reason;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Mostly black frames: the fastest deflate with one cheap filter saves a file in
  // a fraction of the time that the default search of every filter takes, for a
  // file only a little larger.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows_.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // A full disk shows only when the buffered bytes are flushed.
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  const int savedErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!flushed || !closed) return path + ": " + std::strerror(flushed ? errno : savedErrno);
  return std::nullopt;
}
