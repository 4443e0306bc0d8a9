// Reads text back from a picture of the program's window, with the program's own
// font, so the end-to-end tests can check the overlay as it reaches the screen:
//   screen_text PICTURE.ppm X Y [X Y ...]
// prints, for each (X, Y), the line of text whose first cell has its top-left
// corner there, decoded cell by cell up to the picture's right edge, trailing
// blanks dropped. A cell that no character fits prints as '\x1a'.
//
// The overlay is white, added at full intensity, so every pixel a glyph lights is
// pure white whatever lay under it. A cell is read as character c when every pixel
// c lights is pure white and no other pixel of the cell is: the second half tells
// 'F' from 'E', and turns a cell that a bright particle shines into into a
// mismatch instead of a wrong character.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/font8x16.h"

namespace {

constexpr char kNoMatch = '\x1a';

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // rows from the top, three bytes a pixel

  bool white(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
  }
};

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "screen_text: %s\n", message.c_str());
  std::exit(2);
}

// Binary PPM with 8-bit channels, as x11_tool grab writes it.
Picture readPpm(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int top = 0;
  Picture picture;
  in >> magic >> picture.width >> picture.height >> top;
  if (!in || magic != "P6" || picture.width <= 0 || picture.height <= 0 || top != 255) {
    fail(std::string(path) + " is not an 8-bit binary PPM");
  }
  in.get();  // the one whitespace byte before the pixels
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()),
          static_cast<std::streamsize>(picture.rgb.size()));
  if (!in) fail(std::string(path) + " ends before its last pixel");
  return picture;
}

bool cellIs(const Picture& picture, int left, int top, unsigned char c) {
  for (int row = 0; row < kFontCellHeight; ++row) {
    for (int col = 0; col < kFontCellWidth; ++col) {
      if (picture.white(left + col, top + row) != fontPixel(c, col, row)) return false;
    }
  }
  return true;
}

char readCell(const Picture& picture, int left, int top) {
  for (int c = kFontFirstChar; c <= kFontLastChar; ++c) {
    if (cellIs(picture, left, top, static_cast<unsigned char>(c))) return static_cast<char>(c);
  }
  return kNoMatch;
}

std::string readLine(const Picture& picture, int x, int y) {
  std::string text;
  for (int left = x; left + kFontCellWidth <= picture.width; left += kFontCellWidth) {
    text += readCell(picture, left, y);
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int number(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 0 || value > 100000) {
    fail(std::string("not a pixel coordinate: ") + text);
  }
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) fail("usage: screen_text PICTURE.ppm X Y [X Y ...]");
  const Picture picture = readPpm(argv[1]);
  for (int i = 2; i + 1 < argc; i += 2) {
    std::cout << readLine(picture, number(argv[i]), number(argv[i + 1])) << '\n';
  }
  return std::cout.flush() ? 0 : 1;
}
