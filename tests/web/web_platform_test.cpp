#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/web/box_scale.h"
#include "platform/web/key_label.h"

namespace {

struct LabelCase {
  const char* key;
  const char* code;
  int expected;
};

TEST(KeyLabel, KnownKeysByTheirLabels) {
  const LabelCase cases[] = {
      {"a", "KeyA", 'A'},
      {"A", "KeyA", 'A'},  // with Shift or Caps Lock
      {"z", "KeyY", 'Z'},  // German layout: the label decides, not the position
      {"q", "KeyA", 'Q'},  // AZERTY
      {"p", "KeyR", 'P'},  // Dvorak
      {"1", "Digit1", '1'},
      {"&", "Digit1", '1'},  // AZERTY's unshifted digit row
      {"!", "Digit1", '1'},  // Shift let go before the key: the same key goes up
      {"Escape", "Escape", key::kEscape},
      {"Esc", "Escape", key::kEscape},
      {" ", "Space", key::kSpace},
      {"ArrowLeft", "ArrowLeft", key::kLeft},
      {"ArrowUp", "ArrowUp", key::kUp},
      {"ArrowRight", "ArrowRight", key::kRight},
      {"ArrowDown", "ArrowDown", key::kDown},
      {"Left", "", key::kLeft},
      {"=", "Equal", key::kEquals},
      {"+", "Equal", key::kEquals},         // the same key with Shift
      {"+", "BracketRight", key::kEquals},  // the German "+" key
      {"=", "Digit0", '0'},                 // German Shift+0: the digit row gives its digit
  };
  for (const LabelCase& c : cases) {
    EXPECT_EQ(virtualKeyForLabel(c.key, c.code), c.expected)
        << "key \"" << c.key << "\", code \"" << c.code << "\"";
  }
}

TEST(KeyLabel, UnknownKeysAreZero) {
  const LabelCase cases[] = {
      {"Enter", "Enter", 0}, {"Shift", "ShiftLeft", 0}, {"F5", "F5", 0},
      {"é", "Quote", 0},     {"-", "Minus", 0},         {"", "", 0},
      {"Dead", "Quote", 0},  {"ß", "Minus", 0},         {"ф", "KeyA", 0},
      {"x", "", 'X'},        {"0", "Numpad0", 0},       {"+", "NumpadAdd", 0},
  };
  for (const LabelCase& c : cases) {
    EXPECT_EQ(virtualKeyForLabel(c.key, c.code), c.expected)
        << "key \"" << c.key << "\", code \"" << c.code << "\"";
  }
}

// Shift pressed or let go while a key is down changes its label, not the key: the
// key goes up as what it went down as.
TEST(KeysByPosition, AKeyGoesUpAsItWentDown) {
  KeysByPosition keys;
  EXPECT_EQ(keys.down("+", "BracketRight"), key::kEquals);  // German "+"
  EXPECT_EQ(keys.down("z", "KeyY"), 'Z');
  EXPECT_EQ(keys.up("*", "BracketRight"), key::kEquals);  // Shift came down meanwhile
  EXPECT_EQ(keys.up("Z", "KeyY"), 'Z');
  // Nothing is left down: the same position goes up by its label again.
  EXPECT_EQ(keys.up("*", "BracketRight"), 0);

  EXPECT_EQ(keys.down("=", "Equal"), key::kEquals);
  keys.forget();  // the focus went: the key's up never comes here
  EXPECT_EQ(keys.up("?", "Equal"), 0);
  EXPECT_EQ(keys.down("Dead", "Quote"), 0);  // unknown keys take no slot
}

TEST(KeysByPosition, MoreKeysDownThanItKeepsStillGoUpByLabel) {
  KeysByPosition keys;
  const std::string letters = "ABCDEFGHIJKLMNOPQRST";  // more than the slots
  for (char c : letters) {
    const std::string label(1, static_cast<char>(c - 'A' + 'a'));
    EXPECT_EQ(keys.down(label, std::string("Key") + c), c);
  }
  for (char c : letters) EXPECT_EQ(keys.up(std::string(1, c), std::string("Key") + c), c);
}

using Rgba = std::vector<std::uint8_t>;

Rgba scaled(const Rgba& in, int w, int h, int outW, int outH) {
  Rgba out(static_cast<std::size_t>(outW) * outH * 4, 0xAB);
  boxScale(in.data(), w, h, out.data(), outW, outH);
  return out;
}

TEST(BoxScale, SameSizeIsACopy) {
  Rgba in(3 * 2 * 4);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::uint8_t>(i * 11);
  EXPECT_EQ(scaled(in, 3, 2, 3, 2), in);
}

TEST(BoxScale, HalvingAveragesBlocksRoundingToNearest) {
  // 2x2 pixels into one: red 0, 1, 1, 1 averages 0.75 -> 1; green 10,20,30,41 -> 25.25 -> 25;
  // blue 0,0,0,2 -> 0.5 rounds up to 1; alpha 255 stays.
  const Rgba in = {0, 10, 0, 255, 1, 20, 0, 255, 1, 30, 0, 255, 1, 41, 2, 255};
  EXPECT_EQ(scaled(in, 2, 2, 1, 1), (Rgba{1, 25, 1, 255}));
}

TEST(BoxScale, QuarteringAveragesFourByFour) {
  Rgba in(4 * 4 * 4, 0);
  for (int i = 0; i < 16; ++i)
    in[static_cast<std::size_t>(i) * 4] = static_cast<std::uint8_t>(i * 16);
  // The mean of 0, 16, ..., 240 is 120.
  EXPECT_EQ(scaled(in, 4, 4, 1, 1), (Rgba{120, 0, 0, 0}));
}

TEST(BoxScale, UnevenShrinkWeighsPartPixels) {
  // Three pixels in a row into two: the first takes pixel 0 and half of pixel 1.
  const Rgba in = {0, 0, 0, 0, 90, 0, 0, 0, 255, 0, 0, 0};
  // (0 * 1 + 90 * 0.5) / 1.5 = 30; (90 * 0.5 + 255) / 1.5 = 200.
  EXPECT_EQ(scaled(in, 3, 1, 2, 1), (Rgba{30, 0, 0, 0, 200, 0, 0, 0}));
}

TEST(BoxScale, EnlargingRepeatsPixels) {
  const Rgba in = {10, 20, 30, 40, 50, 60, 70, 80};  // 2x1
  EXPECT_EQ(scaled(in, 2, 1, 4, 2),
            (Rgba{10, 20, 30, 40, 10, 20, 30, 40, 50, 60, 70, 80, 50, 60, 70, 80,  //
                  10, 20, 30, 40, 10, 20, 30, 40, 50, 60, 70, 80, 50, 60, 70, 80}));
}

TEST(BoxScale, EveryLevelOfAWhiteImageStaysWhite) {
  const Rgba in(64 * 64 * 4, 255);
  for (int size = 32; size >= 1; size /= 2) {
    const Rgba out = scaled(in, 64, 64, size, size);
    EXPECT_EQ(out, Rgba(out.size(), 255)) << size << "x" << size;
  }
}

}  // namespace
