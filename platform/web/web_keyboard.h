#pragma once
// Keyboard polling on the page's key events, by the keys' labels
// (platform/web/key_label.h). The browser delivers its events between animation
// frames, so the bookkeeping (platform/key_state.h) is up to date whenever a frame
// queries it. While it listens, Space and the arrow keys do not scroll the page.
// One at a time.

#include "platform/key_state.h"
#include "platform/keyboard.h"
#include "platform/web/key_label.h"

class WebKeyboard final : public Keyboard {
 public:
  // Starts listening to the window's key and focus events.
  WebKeyboard();
  // Stops listening.
  ~WebKeyboard();
  WebKeyboard(const WebKeyboard&) = delete;
  WebKeyboard& operator=(const WebKeyboard&) = delete;

  int pressed(int code) override { return keys_.takePresses(code); }
  bool held(int code) override { return keys_.held(code); }

  KeyState& keys() { return keys_; }
  KeysByPosition& positions() { return positions_; }

 private:
  KeyState keys_;
  KeysByPosition positions_;
};
