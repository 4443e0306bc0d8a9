// The PNG writer, read back with the program's own loader.

#include "platform/png/png_write.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/png/png_image.h"

namespace {

TEST(PngRgbWriter, WritesBottomUpRowsTopRowFirst) {
  const std::string path = testing::TempDir() + "png_write_test.png";
  // 3 by 2 pixels; rows stored bottom first, as GL reads them.
  const std::vector<std::uint8_t> bottomUp = {
      1,  2,  3,  4,  5,  6,  7,  8,  9,   // bottom row
      10, 20, 30, 40, 50, 60, 70, 80, 90,  // top row
  };
  PngRgbWriter writer;
  const auto reason = writer.write(path, 3, 2, bottomUp.data());
  ASSERT_FALSE(reason) << *reason;
  const ImageLoadResult loaded = loadPngImage(path);
  ASSERT_TRUE(loaded.image) << loaded.reason;
  ASSERT_EQ(loaded.image->width, 3);
  ASSERT_EQ(loaded.image->height, 2);
  const std::vector<std::uint8_t> expected = {
      10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255,  // top row first, opaque
      1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255,
  };
  EXPECT_EQ(std::vector<std::uint8_t>(loaded.image->rgba.begin(), loaded.image->rgba.end()),
            expected);
  std::remove(path.c_str());
}

TEST(PngRgbWriter, AnUnwritablePathGivesTheReason) {
  const std::vector<std::uint8_t> pixel = {0, 0, 0};
  PngRgbWriter writer;
  const auto reason = writer.write("/nonexistent/dir/x.png", 1, 1, pixel.data());
  ASSERT_TRUE(reason);
  EXPECT_NE(reason->find("/nonexistent/dir/x.png"), std::string::npos) << *reason;
  EXPECT_NE(reason->find("No such file"), std::string::npos) << *reason;
}

}  // namespace
