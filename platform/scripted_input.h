#pragma once
// The scripted twins of the keyboard and the clock: tests, the trace tool and the
// benchmarks drive the simulation with them, frame-exactly and without a window.
// The keyboard keeps its books with the same KeyState as the real one.

#include <cstdint>

#include "platform/clock.h"
#include "platform/key_state.h"
#include "platform/keyboard.h"

class ScriptedKeyboard final : public Keyboard {
 public:
  // The key goes down: one press, and held from now on. A down for a key that is
  // already down is one more press.
  void down(int code) { keys_.keyDown(code, false); }
  void up(int code) { keys_.keyUp(code); }
  // The application lost and regained focus: everything is forgotten, and a key
  // that was down counts as released until its next down.
  void focus() { keys_.focusChanged(); }

  int pressed(int code) override { return keys_.takePresses(code); }
  bool held(int code) override { return keys_.held(code); }

 private:
  KeyState keys_;
};

class ScriptedClock final : public Clock {
 public:
  std::uint32_t now = 0;
  std::uint32_t milliseconds() override { return now; }
};
