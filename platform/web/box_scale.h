#pragma once
// Scaling an RGBA image (8 bits a component, tightly packed rows) to another size,
// for the mipmap levels of a texture where there is no GLU. Each pixel of the
// result is the mean of the source area under it, each source pixel weighted by
// the part of it that lies inside, rounded to the nearest value: halving averages
// 2x2 blocks, and enlarging repeats pixels.

#include <cstdint>

// `in` holds inWidth x inHeight pixels, `out` room for outWidth x outHeight; every
// size at least 1.
void boxScale(const std::uint8_t* in, int inWidth, int inHeight, std::uint8_t* out, int outWidth,
              int outHeight);
