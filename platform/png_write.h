#pragma once
// Saving pictures as PNG files with libpng: 8-bit RGB, no interlace, no ancillary
// chunks (no time stamp), so the same pixels always give the same bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PngRgbWriter {
 public:
  // Writes width by height pixels of 3 bytes each, rows packed and stored bottom
  // row first (as glReadPixels gives them), to `path` with the top row first.
  // Returns the reason when the file could not be written.
  std::optional<std::string> write(const std::string& path, int width, int height,
                                   const std::uint8_t* bottomUpRgb);

 private:
  std::vector<const std::uint8_t*> rows_;  // kept between pictures of one size
};
