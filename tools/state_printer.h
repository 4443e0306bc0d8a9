#pragma once
// The whole state of a demo as text: every setting, both attractors, each live
// particle (%.9g of every float, so that a float's bits come back from its text)
// and the overlay's lines of its latest frame. particles-trace prints it for a
// scripted run and particles-record writes it for a live one: the two compare
// byte for byte.

#include <cstdio>

#include "shell/demo.h"

// Writes the state of `demo` after `completed` frames to `out`; before the first
// frame there is no overlay, and no text lines. False when writing failed.
bool printState(std::FILE* out, const Demo& demo, long long completed);
