#pragma once
// Writing PNG files with libpng: any colour type, bit depth and interlace, to a
// file or to memory. No ancillary chunk is written unless asked for (no time
// stamp), so the same pixels always give the same bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// PNG's own colour-type numbers.
enum class PngColour : int { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

struct PngFormat {
  int width = 0;
  int height = 0;
  PngColour colour = PngColour::kRgb;
  int bitDepth = 8;  // 1, 2, 4, 8 or 16, as the colour type allows
  bool interlaced = false;
  std::vector<std::array<std::uint8_t, 3>> palette;  // PLTE, for palette images
  std::vector<std::uint8_t> paletteAlpha;            // tRNS of a palette image
  // tRNS of a grey (first value) or RGB image: the colour that is transparent.
  std::optional<std::array<std::uint16_t, 3>> transparentColour;
  // The fastest deflate and one cheap filter: a file a little larger, written in a
  // fraction of the time that the default search of every filter takes.
  bool fast = false;
};

// Rows of samples, top row first: one byte per sample at 8 bits and below (samples
// below 8 bits are packed by the writer), two bytes big-endian at 16 bits.
using PngRows = std::vector<const std::uint8_t*>;

// Encodes the picture into `bytes`. Returns the reason when libpng refused it.
std::optional<std::string> encodePng(const PngFormat& format, const PngRows& rows,
                                     std::vector<std::uint8_t>& bytes);

// Writes the picture to `path`. Returns the reason, naming the path, when the file
// could not be written (a full disk included).
std::optional<std::string> writePngFile(const std::string& path, const PngFormat& format,
                                        const PngRows& rows);

// Saves frames read back from GL: 8-bit RGB, rows stored bottom row first, written
// top row first. Keeps its row table between frames of one size.
class PngRgbWriter {
 public:
  std::optional<std::string> write(const std::string& path, int width, int height,
                                   const std::uint8_t* bottomUpRgb);

 private:
  PngRows rows_;
};
