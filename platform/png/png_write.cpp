#include "platform/png/png_write.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/png/png_errors.h"

namespace {

// Where the bytes go, and what libpng said when it gave up. Plain data: the
// callbacks reach it through a pointer, across libpng's longjmp.
struct Sink {
  std::FILE* file = nullptr;                   // when writing a file
  std::vector<std::uint8_t>* bytes = nullptr;  // when writing to memory
  PngMessage message;
};

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (sink->bytes) {
    sink->bytes->insert(sink->bytes->end(), data, data + length);
  } else if (std::fwrite(data, 1, length, sink->file) != length) {
    png_error(png, std::strerror(errno));
  }
}

void flushNothing(png_structp) {}

// The libpng calls themselves. setjmp shares this frame only with plain values
// made before it, which a longjmp cannot leave stale; everything with a destructor
// belongs to the caller, so the jump skips none. It stays out of line, so that no
// inlining brings the caller's objects into this frame.
[[gnu::noinline]] bool encode(png_structp png, png_infop info, const PngFormat& format,
                              const png_color* palette, png_bytep const* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(format.width),
               static_cast<png_uint_32>(format.height), format.bitDepth,
               static_cast<int>(format.colour),
               format.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!format.palette.empty()) {
    png_set_PLTE(png, info, palette, static_cast<int>(format.palette.size()));
  }
  png_color_16 transparent{};
  if (!format.paletteAlpha.empty()) {
    png_set_tRNS(png, info, format.paletteAlpha.data(),
                 static_cast<int>(format.paletteAlpha.size()), nullptr);
  } else if (format.transparentColour) {
    const auto& c = *format.transparentColour;
    transparent.gray = c[0];
    transparent.red = c[0];
    transparent.green = c[1];
    transparent.blue = c[2];
    png_set_tRNS(png, info, nullptr, 0, &transparent);
  }
  if (format.fast) {
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  }
  png_write_info(png, info);
  if (format.bitDepth < 8) png_set_packing(png);
  png_write_image(png, const_cast<png_bytepp>(rows));
  png_write_end(png, nullptr);
  return true;
}

std::optional<std::string> encodeTo(Sink& sink, const PngFormat& format, const PngRows& rows) {
  if (rows.size() != static_cast<std::size_t>(format.height) || format.height <= 0)
    return std::string("the picture has no rows, or not as many as its height");
  std::vector<png_color> palette;
  for (const auto& c : format.palette) palette.push_back({c[0], c[1], c[2]});

  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink.message, keepPngError, ignorePngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return std::string("libpng could not start: out of memory");
  }
  png_set_write_fn(png, &sink, writeBytes, flushNothing);
  const bool encoded =
      encode(png, info, format, palette.data(), const_cast<png_bytep const*>(rows.data()));
  png_destroy_write_struct(&png, &info);
  if (!encoded) return std::string(sink.message.text[0] ? sink.message.text : "libpng failed");
  return std::nullopt;
}

}  // namespace

std::optional<std::string> encodePng(const PngFormat& format, const PngRows& rows,
                                     std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  Sink sink;
  sink.bytes = &bytes;
  return encodeTo(sink, format, rows);
}

std::optional<std::string> writePngFile(const std::string& path, const PngFormat& format,
                                        const PngRows& rows) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return path + ": " + std::strerror(errno);
  Sink sink;
  sink.file = file;
  const auto reason = encodeTo(sink, format, rows);
  // A full disk shows only when the buffered bytes are flushed.
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  const int flushError = errno;
  const bool closed = std::fclose(file) == 0;
  if (reason) return path + ": " + *reason;
  if (!flushed || !closed) return path + ": " + std::strerror(flushed ? errno : flushError);
  return std::nullopt;
}

std::optional<std::string> PngRgbWriter::write(const std::string& path, int width, int height,
                                               const std::uint8_t* bottomUpRgb) {
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  rows_.resize(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows_[static_cast<std::size_t>(y)] =
        bottomUpRgb + static_cast<std::size_t>(height - 1 - y) * stride;
  }
  PngFormat format;
  format.width = width;
  format.height = height;
  format.colour = PngColour::kRgb;
  format.fast = true;  // frames are mostly black, and there are many of them
  return writePngFile(path, format, rows_);
}
