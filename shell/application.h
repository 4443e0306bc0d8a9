#pragma once
// What the program says of itself at start, on the desktop and in the browser.

inline constexpr const char* kApplicationTitle = "particles";
inline constexpr const char* kFullscreenQuestion = "Would You Like To Run In Fullscreen Mode?";
