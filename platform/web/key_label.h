#pragma once
// The virtual-key code (platform/keyboard.h) of a key event in the browser. Keys go
// by their labels, as on the desktop, whatever the layout puts where: `key` is the
// event's label (KeyboardEvent.key: "a", "A", "=", "+", "Escape", "ArrowLeft", ...).
// `code` is the key's position (KeyboardEvent.code) and serves only the digit row,
// whose unshifted labels are other characters on some layouts (AZERTY's "&", "é",
// ...) and whose shifted labels differ between a key's down and up ("1", "!").

#include <string_view>

// 0 for a key the program does not know.
int virtualKeyForLabel(std::string_view key, std::string_view code);
