#pragma once
// The page around the canvas: a note under it, and the panel shown once the demo
// has ended.

#include <string>

// Shows `text` under the canvas; an empty text clears it.
void showNote(const std::string& text);

// Shows `text` in the closing panel with a button that starts the demo again, as
// a new launch of the program: the page is loaded anew.
void showEnded(const std::string& text);
