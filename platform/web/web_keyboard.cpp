#include "platform/web/web_keyboard.h"

#include <emscripten/html5.h>

#include "platform/web/key_label.h"

namespace {

// Whether the browser's own action for the key (scrolling the page) is to be kept
// from happening.
bool scrolls(int code) {
  return code == key::kSpace || code == key::kLeft || code == key::kUp || code == key::kRight ||
         code == key::kDown;
}

EM_BOOL keyDown(int, const EmscriptenKeyboardEvent* event, void* keyboard) {
  auto* self = static_cast<WebKeyboard*>(keyboard);
  const int code = self->positions().down(event->key, event->code);
  if (code == 0) return EM_FALSE;
  self->keys().keyDown(code, event->repeat);
  return scrolls(code) ? EM_TRUE : EM_FALSE;
}

EM_BOOL keyUp(int, const EmscriptenKeyboardEvent* event, void* keyboard) {
  auto* self = static_cast<WebKeyboard*>(keyboard);
  const int code = self->positions().up(event->key, event->code);
  if (code == 0) return EM_FALSE;
  self->keys().keyUp(code);
  return scrolls(code) ? EM_TRUE : EM_FALSE;
}

// Keys pressed or released while the page had no focus were not meant for it.
EM_BOOL focusChanged(int, const EmscriptenFocusEvent*, void* keyboard) {
  auto* self = static_cast<WebKeyboard*>(keyboard);
  self->positions().forget();
  self->keys().focusChanged();
  return EM_FALSE;
}

void listen(void* keyboard) {
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, keyboard, EM_FALSE, keyboard ? keyDown : nullptr);
  emscripten_set_keyup_callback(window, keyboard, EM_FALSE, keyboard ? keyUp : nullptr);
  emscripten_set_blur_callback(window, keyboard, EM_FALSE, keyboard ? focusChanged : nullptr);
  emscripten_set_focus_callback(window, keyboard, EM_FALSE, keyboard ? focusChanged : nullptr);
}

}  // namespace

WebKeyboard::WebKeyboard() { listen(this); }

WebKeyboard::~WebKeyboard() { listen(nullptr); }
