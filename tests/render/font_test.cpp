/*
 * Tests the bitmap font through fontPixel alone. One test probes every cell position of all 256
 * codes, plus one step past each edge, and requires no lit pixel outside rows kFontFirstRow to
 * kFontLastRow or from column 7 on. The other turns glyphs into strings to check that blank codes
 * stay blank and that each printable code after kFontFirstChar has a distinct, non-empty glyph.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/font8x16.h"

namespace {

// Row-major, one character per pixel, so two strings are equal exactly when every pixel agrees,
// which lets a std::set detect duplicate glyphs.
std::string glyph(int c) {
  std::string bits;
  for (int row = 0; row < kFontCellHeight; ++row) {
    for (int col = 0; col < kFontCellWidth; ++col) {
      bits += fontPixel(static_cast<unsigned char>(c), col, row) ? '#' : '.';
    }
  }
  return bits;
}

TEST(Font, GlyphsStayInsideRowsOneToTwelveAndOffTheLastColumn) {
  for (int c = 0; c < 256; ++c) {
    // Starting at -1 and ending at the cell width and height probes one pixel beyond each edge, so
    // fontPixel must answer false for out-of-range coordinates.
    for (int col = -1; col <= kFontCellWidth; ++col) {
      for (int row = -1; row <= kFontCellHeight; ++row) {
        const bool inside = row >= kFontFirstRow && row <= kFontLastRow && col >= 0 && col < 7;
        if (!inside) {
          EXPECT_FALSE(fontPixel(static_cast<unsigned char>(c), col, row))
              << "char " << c << " col " << col << " row " << row;
        }
      }
    }
  }
}

TEST(Font, EveryPrintableCharacterHasItsOwnGlyph) {
  const std::string empty(kFontCellWidth * kFontCellHeight, '.');
  EXPECT_EQ(glyph(' '), empty);
  std::set<std::string> seen;
  for (int c = kFontFirstChar + 1; c <= kFontLastChar; ++c) {
    EXPECT_NE(glyph(c), empty) << "char " << c;
    EXPECT_TRUE(seen.insert(glyph(c)).second) << "char " << c << " looks like another";
  }
  // Control codes and codes above 127 must draw nothing.
  for (int c : {0, 9, 31, 128, 200, 255}) EXPECT_EQ(glyph(c), empty) << "char " << c;
}

}  // namespace
