#pragma once
// The page's canvas as the display: a WebGL context on it, set up for Emscripten's
// GL 1.1 emulation and current, and fullscreen on request.

#include <string>

// Why the canvas could not be opened; empty when it is open.
struct CanvasOpening {
  std::string failure;
};

// Gives the canvas width by height pixels and a double-buffered WebGL context with
// a depth buffer. Fullscreen is only granted during a user's action (a click's
// handler); if the browser refuses it, the canvas stays on the page and the console
// says why. The fullscreen canvas keeps its pixels, shown as large as fits.
CanvasOpening openCanvas(int width, int height, bool fullscreen);

// Leaves fullscreen, if the canvas is in it.
void leaveFullscreen();

// `left` is called whenever the canvas leaves fullscreen (the browser leaves it on
// Escape, and does not pass that Escape on to the page).
void onFullscreenLeft(void (*left)());
