#pragma once
// How the PNG reader and writer take libpng's errors: the message is kept in a
// buffer of the caller's, given to libpng as its error pointer, and libpng's
// longjmp returns to the caller's setjmp. Warnings (such as a bad CRC in an
// ancillary chunk, which libpng skips) change nothing, and nothing may be
// written to the terminal.

#include <png.h>

struct PngMessage {
  char text[160] = {};
};

[[noreturn]] void keepPngError(png_structp png, png_const_charp message);
void ignorePngWarning(png_structp png, png_const_charp message);
