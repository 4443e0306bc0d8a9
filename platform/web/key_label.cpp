#include "platform/web/key_label.h"

#include "platform/keyboard.h"

namespace {

struct NamedKey {
  std::string_view name;
  int code;
};

// Older browsers' names ("Esc", "Left", ...) beside the standard ones.
constexpr NamedKey kNamedKeys[] = {
    {"Escape", key::kEscape},  {"Esc", key::kEscape},     {" ", key::kSpace},
    {"Spacebar", key::kSpace}, {"ArrowLeft", key::kLeft}, {"Left", key::kLeft},
    {"ArrowUp", key::kUp},     {"Up", key::kUp},          {"ArrowRight", key::kRight},
    {"Right", key::kRight},    {"ArrowDown", key::kDown}, {"Down", key::kDown},
    {"=", key::kEquals},       {"+", key::kEquals},
};

}  // namespace

int virtualKeyForLabel(std::string_view key, std::string_view code) {
  // The keypad has no code, as on the desktop; the digit row is its digits,
  // whatever Shift or the layout puts on its labels (AZERTY's "&", "é", ...).
  if (code.substr(0, 6) == "Numpad") return 0;
  constexpr std::string_view kDigit = "Digit";
  if (code.size() == kDigit.size() + 1 && code.substr(0, kDigit.size()) == kDigit) {
    const char d = code.back();
    if (d >= '0' && d <= '9') return d;
  }
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  }
  for (const NamedKey& named : kNamedKeys)
    if (key == named.name) return named.code;
  return 0;
}

int KeysByPosition::down(std::string_view label, std::string_view position) {
  const int code = virtualKeyForLabel(label, position);
  if (code == 0 || position.size() >= DownKey{}.position.size()) return code;
  DownKey* slot = nullptr;
  for (DownKey& key : down_) {
    if (key.is(position)) {  // a repeat, or a key whose up never came
      slot = &key;
      break;
    }
    if (key.code == 0 && !slot) slot = &key;
  }
  if (slot) {
    *slot = DownKey{};
    position.copy(slot->position.data(), position.size());
    slot->code = code;
  }
  return code;
}

int KeysByPosition::up(std::string_view label, std::string_view position) {
  for (DownKey& key : down_) {
    if (key.is(position)) {
      const int code = key.code;
      key = DownKey{};
      return code;
    }
  }
  return virtualKeyForLabel(label, position);
}
