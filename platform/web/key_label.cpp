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
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  }
  for (const NamedKey& named : kNamedKeys)
    if (key == named.name) return named.code;
  // "Digit0" to "Digit9": the digit row, whatever its labels.
  constexpr std::string_view kDigit = "Digit";
  if (code.size() == kDigit.size() + 1 && code.substr(0, kDigit.size()) == kDigit) {
    const char d = code.back();
    if (d >= '0' && d <= '9') return d;
  }
  return 0;
}
