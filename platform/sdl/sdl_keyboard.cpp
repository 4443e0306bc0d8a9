#include "platform/sdl/sdl_keyboard.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// The symbol of an X keysym as an SDL key code: Latin-1 keysyms are their
// characters, Unicode keysyms carry theirs; Escape and the arrows have SDL codes of
// their own. Everything else, the keypad among it, is 0.
int symbolOfKeysym(KeySym keysym) {
  if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
    return static_cast<int>(keysym);
  if (keysym >= 0x1000100 && keysym <= 0x110ffff) return static_cast<int>(keysym - 0x1000000);
  switch (keysym) {
    case XK_Escape:
      return SDLK_ESCAPE;
    case XK_Left:
      return SDLK_LEFT;
    case XK_Up:
      return SDLK_UP;
    case XK_Right:
      return SDLK_RIGHT;
    case XK_Down:
      return SDLK_DOWN;
    default:
      return 0;
  }
}

Display* displayOf(SDL_Window* window) {
  if (!window) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

// SDL keeps a focus change for whatever is not a real one: a grab taken for a global
// hot key, or the focus moving between a window and its children.
bool realFocusChange(const XFocusChangeEvent& event) {
  return event.mode != NotifyGrab && event.mode != NotifyUngrab && event.detail != NotifyInferior &&
         event.detail != NotifyPointer;
}
#endif

}  // namespace

int virtualKeyForSymbol(int symbol) {
  if (symbol >= 'a' && symbol <= 'z') return symbol - 'a' + 'A';
  if ((symbol >= 'A' && symbol <= 'Z') || (symbol >= '0' && symbol <= '9')) return symbol;
  switch (symbol) {
    case '=':
    case '+':
      return key::kEquals;
    case SDLK_ESCAPE:
      return key::kEscape;
    case SDLK_SPACE:
      return key::kSpace;
    case SDLK_LEFT:
      return key::kLeft;
    case SDLK_UP:
      return key::kUp;
    case SDLK_RIGHT:
      return key::kRight;
    case SDLK_DOWN:
      return key::kDown;
    default:
      return 0;
  }
}

int virtualKeyForSymbols(int unshifted, int shifted) {
  const int code = virtualKeyForSymbol(unshifted);
  return code != 0 ? code : virtualKeyForSymbol(shifted);
}

// Runs while SDL posts an event, before it reaches the queue: the moment to see
// which keys SDL has down as focus returns, ahead of any key events that follow.
// Not used on X11, where the server's keymap event takes its place.
struct FocusWatch {
  static int onEvent(void* keyboard, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
      static_cast<SdlKeyboard*>(keyboard)->snapshotKeysDown();
    return 0;
  }
};

// The X server's events, which SDL hands on as window-system events in the order it
// reads them, so in order with the key events it makes of them.
struct X11Events {
  static void handle(SdlKeyboard& keyboard, const SDL_SysWMmsg& message) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (message.subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message.msg.x11.event;
    if (!keyboard.xDisplay_) {
      keyboard.xDisplay_ = event.xany.display;
      keyboard.updateKeymap();
    }
    KeyState& keys = keyboard.keys_;
    const bool keymapDue = keyboard.keymapDue_;
    keyboard.keymapDue_ = false;
    switch (event.type) {
      case FocusIn:
        if (!realFocusChange(event.xfocus)) break;
        keys.focusChanged();
        keyboard.keymapDue_ = true;
        break;
      case FocusOut:
        if (realFocusChange(event.xfocus)) keys.focusChanged();
        break;
      case KeymapNotify:
        // The server sends it right after a focus-in (and after the pointer enters
        // a window, which changes nothing here): the keys down as the focus came.
        if (!keymapDue) break;
        for (int keycode = 8; keycode < SdlKeyboard::kXKeycodes; ++keycode)
          if (event.xkeymap.key_vector[keycode / 8] & (1 << (keycode % 8)))
            keys.markStale(keyboard.codeOfXKeycode_[keycode]);
        break;
      case KeyRelease:
        // SDL drops the key-up of a key it never saw go down, such as one held across
        // a focus change; the server's own event lets the stale key go.
        keys.keyFoundUp(keyboard.codeOfXKeycode_[event.xkey.keycode % SdlKeyboard::kXKeycodes]);
        break;
      case MappingNotify:
        keyboard.updateKeymap();
        break;
      default:
        break;
    }
#else
    (void)keyboard;
    (void)message;
#endif
  }
};

SdlKeyboard::SdlKeyboard() {
  const char* driver = SDL_GetCurrentVideoDriver();
  xFocus_ = driver && std::strcmp(driver, "x11") == 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (xFocus_) {
    // startVideo switched the window system's events on; they name the display.
    SDL_Window* window = SDL_GetKeyboardFocus();
    xDisplay_ = displayOf(window ? window : SDL_GL_GetCurrentWindow());
  }
#else
  xFocus_ = false;
#endif
  updateKeymap();
  if (!xFocus_) SDL_AddEventWatch(&FocusWatch::onEvent, this);
}

SdlKeyboard::~SdlKeyboard() {
  if (!xFocus_) SDL_DelEventWatch(&FocusWatch::onEvent, this);
}

int SdlKeyboard::codeOfScancode(int scancode) const {
  return scancode >= 0 && scancode < kScancodes ? codeOfScancode_[scancode] : 0;
}

void SdlKeyboard::updateKeymap() {
  // SDL names each key by what it types without modifiers under the current layout.
  for (int scancode = 0; scancode < kScancodes; ++scancode) {
    codeOfScancode_[scancode] =
        scancode < SDL_NUM_SCANCODES
            ? virtualKeyForSymbol(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)))
            : 0;
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  // The server's keymap also knows what a key types with Shift. A key found there by
  // its unshifted symbol is the key SDL names by that symbol.
  codeOfXKeycode_.fill(0);
  auto* display = static_cast<Display*>(xDisplay_);
  if (!display) return;
  XkbStateRec state;
  const int group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
  for (int keycode = 8; keycode < kXKeycodes; ++keycode) {
    const auto xKeycode = static_cast<KeyCode>(keycode);
    const int unshifted = symbolOfKeysym(XkbKeycodeToKeysym(display, xKeycode, group, 0));
    const int shifted = symbolOfKeysym(XkbKeycodeToKeysym(display, xKeycode, group, 1));
    const int code = virtualKeyForSymbols(unshifted, shifted);
    codeOfXKeycode_[keycode] = code;
    if (code == 0 || unshifted == 0) continue;
    const SDL_Scancode scancode = SDL_GetScancodeFromKey(unshifted);
    if (scancode != SDL_SCANCODE_UNKNOWN && codeOfScancode_[scancode] == 0)
      codeOfScancode_[scancode] = code;
  }
#endif
}

void SdlKeyboard::keysSdlHasDown(std::array<bool, KeyState::kCodes>& down) const {
  down.fill(false);
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (int scancode = 0; scancode < count; ++scancode)
    if (state[scancode]) down[codeOfScancode(scancode)] = true;
  down[0] = false;  // where unknown keys landed
}

void SdlKeyboard::snapshotKeysDown() { keysSdlHasDown(downAtFocusGain_); }

void SdlKeyboard::pump() {
  SDL_PumpEvents();
  // Without the server's events, a stale key whose key-up SDL dropped (it had
  // forgotten the key was down) is let go once SDL no longer has it down.
  if (!xFocus_ && keys_.anyStale()) {
    std::array<bool, KeyState::kCodes> down;
    keysSdlHasDown(down);
    for (int code = 1; code < KeyState::kCodes; ++code)
      if (!down[code]) keys_.keyFoundUp(code);
  }

  SDL_Event events[32];
  for (;;) {
    const int count =
        SDL_PeepEvents(events, SDL_arraysize(events), SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (count <= 0) break;
    for (int i = 0; i < count; ++i) {
      const SDL_Event& event = events[i];
      switch (event.type) {
        case SDL_KEYDOWN:
          keys_.keyDown(codeOfScancode(event.key.keysym.scancode), event.key.repeat != 0);
          break;
        case SDL_KEYUP:
          keys_.keyUp(codeOfScancode(event.key.keysym.scancode));
          break;
        case SDL_KEYMAPCHANGED:
          updateKeymap();
          break;
        case SDL_SYSWMEVENT:
          if (event.syswm.msg) X11Events::handle(*this, *event.syswm.msg);
          break;
        case SDL_WINDOWEVENT:
          if (xFocus_) break;  // the server's focus events stand for these
          if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            keys_.focusChanged();
          } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            keys_.focusChanged();
            for (int code = 1; code < KeyState::kCodes; ++code)
              if (downAtFocusGain_[code]) keys_.markStale(code);
          }
          break;
        default:
          break;  // window close and Quit requests end nothing
      }
    }
  }
}

int SdlKeyboard::pressed(int code) {
  pump();
  return keys_.takePresses(code);
}

bool SdlKeyboard::held(int code) {
  pump();
  return keys_.held(code);
}
