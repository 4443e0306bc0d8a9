/*
 * Builds PNG test files in two ways. pngBytes maps a PngPicture of plain int samples onto a
 * PngFormat plus one row pointer per row, and hands both to encodePng; writePng and writeBytes
 * then put the bytes on disk. headerOnlyPng assembles a minimal file by hand through putChunk and
 * put32. findChunk walks a finished byte stream chunk by chunk to find one type.
 */
#include "tests/render/png_writer.h"

#include <zlib.h>

#include <cstring>
#include <fstream>

#include "platform/png/png_write.h"

namespace {

// Samples per pixel for each colour type. A palette pixel is one index. A value outside the enum
// falls through to 4.
int channels(int colourType) {
  switch (static_cast<PngColour>(colourType)) {
    case PngColour::kGrey:
    case PngColour::kPalette:
      return 1;
    case PngColour::kGreyAlpha:
      return 2;
    case PngColour::kRgb:
      return 3;
    case PngColour::kRgba:
      return 4;
  }
  return 4;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Writes big-endian, shifting by 24, 16, 8 and then 0, so 300 (0x12C) becomes 00 00 01 2C.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the type and data but not the length field, so the span starts after the length
  // has been written.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, out.size() - start)));
}

}  // namespace

std::vector<std::uint8_t> pngBytes(const PngPicture& picture) {
  PngFormat format;
  format.width = picture.width;
  format.height = picture.height;
  format.colour = static_cast<PngColour>(picture.colourType);
  format.bitDepth = picture.bitDepth;
  format.interlaced = picture.interlaced;
  for (const auto& c : picture.palette) {
    format.palette.push_back({static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                              static_cast<std::uint8_t>(c[2])});
  }
  format.paletteAlpha.assign(picture.paletteAlpha.begin(), picture.paletteAlpha.end());
  if (picture.hasTransparentColour) {
    const auto& c = picture.transparentColour;
    format.transparentColour = {static_cast<std::uint16_t>(c[0]), static_cast<std::uint16_t>(c[1]),
                                static_cast<std::uint16_t>(c[2])};
  }

  // One byte per sample, two big-endian bytes at 16 bits.
  const bool wide = picture.bitDepth == 16;
  // Bytes per row: width 100 in RGB gives 300 at 8 bits and 600 at 16 bits; depths below 8 still
  // take one byte per sample.
  const std::size_t rowBytes =
      static_cast<std::size_t>(picture.width) * channels(picture.colourType) * (wide ? 2 : 1);
  std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(picture.height));
  // At 16 bits each sample is split high byte first, so 0x1234 becomes 0x12, 0x34. Bytes that no
  // sample reaches stay zero from the vector's initialisation.
  for (std::size_t i = 0; i < picture.samples.size(); ++i) {
    const int v = picture.samples[i];
    if (wide) {
      pixels[2 * i] = static_cast<std::uint8_t>(v >> 8);
      pixels[2 * i + 1] = static_cast<std::uint8_t>(v & 0xff);
    } else {
      pixels[i] = static_cast<std::uint8_t>(v);
    }
  }
  PngRows rows;
  // Every row points into the single pixels buffer at y * rowBytes, so that buffer must outlive
  // the encodePng call.
  for (int y = 0; y < picture.height; ++y) rows.push_back(pixels.data() + y * rowBytes);

  std::vector<std::uint8_t> bytes;
  // A nonzero result from encodePng counts as failure; clearing leaves the empty vector that
  // writePng reads as failure.
  if (encodePng(format, rows, bytes)) bytes.clear();
  return bytes;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

bool writePng(const std::string& path, const PngPicture& picture) {
  const std::vector<std::uint8_t> bytes = pngBytes(picture);
  // No file is written when encoding failed.
  if (bytes.empty()) return false;
  writeBytes(path, bytes);
  return true;
}

std::vector<std::uint8_t> headerOnlyPng(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, width);
  put32(header, height);
  // Bit depth 8 and RGBA, then compression, filter and interlace all 0, which makes the 13-byte
  // IHDR body.
  header.insert(header.end(), {8, static_cast<std::uint8_t>(PngColour::kRgba), 0, 0, 0});
  putChunk(out, "IHDR", header);
  // IEND has no data, so it is a zero length, the type and its CRC.
  putChunk(out, "IEND", {});
  return out;
}

long findChunk(const std::vector<std::uint8_t>& bytes, const char* type) {
  // Starts after the 8-byte signature. Each chunk takes 4 length, 4 type, data and 4 CRC bytes, so
  // the next one is at +12+length. In headerOnlyPng, IHDR sits at 8 with length 13, so IEND sits
  // at 33. The walk stops once fewer than 8 bytes remain.
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    if (std::memcmp(&bytes[at + 4], type, 4) == 0) return static_cast<long>(at);
    const std::uint32_t length = (std::uint32_t{bytes[at]} << 24) | (bytes[at + 1] << 16) |
                                 (bytes[at + 2] << 8) | bytes[at + 3];
    at += 12 + length;
  }
  return -1;
}
