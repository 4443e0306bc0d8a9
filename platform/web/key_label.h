#pragma once
// The virtual-key code (platform/keyboard.h) of a key event in the browser. Keys go
// by their labels, as on the desktop, whatever the layout puts where: `key` is the
// event's label (KeyboardEvent.key: "a", "A", "=", "+", "Escape", "ArrowLeft", ...).
// `code` is the key's position (KeyboardEvent.code) and serves only the digit row,
// which gives its digits whatever its labels (AZERTY's unshifted "&", "é", ...; the
// German Shift+0 "="), as on the desktop, where a key's code does not depend on
// Shift; and the keypad, which gives nothing, as on the desktop.

#include <array>
#include <string_view>

// 0 for a key the program does not know.
int virtualKeyForLabel(std::string_view key, std::string_view code);

// The codes of the keys down now, by position. A key goes up as the code it went
// down as, though Shift may have changed its label in between (the German "+" key
// goes down as "+" and may come up as "*").
class KeysByPosition {
 public:
  // Each returns the key's code, 0 for a key the program does not know.
  int down(std::string_view label, std::string_view position);
  int up(std::string_view label, std::string_view position);
  // Forgets every key: after a change of focus their ups may never come.
  void forget() { down_ = {}; }

 private:
  struct DownKey {
    std::array<char, 32> position{};  // KeyboardEvent.code of the known keys fits
    int code = 0;                     // 0: the slot is free
    bool is(std::string_view p) const {
      return code != 0 && std::string_view(position.data()) == p;
    }
  };
  std::array<DownKey, 16> down_{};
};
