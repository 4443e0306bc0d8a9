#pragma once
// The question as a dialog on the page, over the canvas: titled, with a message
// and the buttons "Yes" (the default, taken by Enter), "No" and "Cancel" (also
// taken by Escape). The page goes on while it is shown, so the answer comes later:
// `answered` is called from the click's (or key's) event handler, where what it
// does counts as the user's action; a request for fullscreen needs one.

enum class Answer { kYes, kNo, kCancel };

void askYesNoCancel(const char* title, const char* message, void (*answered)(Answer));
