#pragma once
// Keyboard polling on SDL's event queue. Every query first drains all pending
// window-system events into the key bookkeeping (platform/key_state.h); events
// other than keys, focus changes and keymap changes, window close and Quit
// requests among them, are dropped. Create it once the display is open; one at a
// time.
//
// Keys are known by their labels under the keyboard layout in use: a key's
// virtual-key code comes from the symbol it types without modifiers, or, when that
// symbol has no code, from the one it types with Shift (the digits of layouts
// whose number row is shifted). A key whose unshifted symbol is '=' or '+' is the
// '=' key. The table is rebuilt whenever the layout changes.
//
// On X11 the focus changes are taken from the X server's own events, in order with
// the key events: the keys down as the focus arrives are the ones the server lists
// in the keymap event that follows the focus event, so a key pressed a moment later
// is never mistaken for one held across the switch.

#include <array>

#include "platform/key_state.h"
#include "platform/keyboard.h"

class SdlKeyboard final : public Keyboard {
 public:
  SdlKeyboard();
  ~SdlKeyboard();
  SdlKeyboard(const SdlKeyboard&) = delete;
  SdlKeyboard& operator=(const SdlKeyboard&) = delete;

  int pressed(int code) override;
  bool held(int code) override;

  // Drains the pending events; the queries call it themselves.
  void pump();

 private:
  friend struct FocusWatch;  // SDL's event watch, which calls snapshotKeysDown
  friend struct X11Events;   // the X server's events, on X11
  void snapshotKeysDown();
  // Marks the keys that SDL's own state has down now (and no others).
  void keysSdlHasDown(std::array<bool, KeyState::kCodes>& down) const;
  void updateKeymap();
  int codeOfScancode(int scancode) const;

  static constexpr int kScancodes = 512;  // SDL's scancodes are below this
  static constexpr int kXKeycodes = 256;

  KeyState keys_;
  std::array<int, kScancodes> codeOfScancode_{};
  // On X11: the virtual-key code of each X keycode, and the display it comes from.
  std::array<int, kXKeycodes> codeOfXKeycode_{};
  void* xDisplay_ = nullptr;
  bool xFocus_ = false;     // focus changes come from the X server's events
  bool keymapDue_ = false;  // the last X event was a focus-in; its keymap event is next
  // Keys down at the moment focus came back, taken as SDL posts the focus event,
  // and applied when that event is drained (in order with the key events around it).
  std::array<bool, KeyState::kCodes> downAtFocusGain_{};
};

// The virtual-key code of a key that types `symbol` (an SDL key code: a character,
// or one of SDL's codes for Escape and the arrows), or 0 for a symbol the program
// has no code for. Letters of either case are the upper-case letter.
int virtualKeyForSymbol(int symbol);

// The virtual-key code of a key that types `unshifted` without modifiers and
// `shifted` with Shift: the code of the unshifted symbol, else that of the shifted
// one, else 0.
int virtualKeyForSymbols(int unshifted, int shifted);
