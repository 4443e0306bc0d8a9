#include "tools/key_script.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

bool parseWholeNumber(std::string_view text, long long& value) {
  const char* end = text.data() + text.size();
  const auto parsed = std::from_chars(text.data(), end, value);
  return parsed.ec == std::errc() && parsed.ptr == end;
}

void sortByFrame(std::vector<KeyEvent>& events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
}

bool parseKeyScript(std::istream& in, std::vector<KeyEvent>& events, std::string& error) {
  events.clear();
  std::string line;
  for (long long number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string frame, kind, code, extra;
    words >> frame;
    if (frame.empty() || frame[0] == '#') continue;
    words >> kind >> code >> extra;

    KeyEvent event;
    const auto fail = [&](const char* why) {
      error = "line " + std::to_string(number) + ": " + why + ": \"" + line + "\"";
      return false;
    };
    if (!parseWholeNumber(frame, event.frame) || event.frame < 1) {
      return fail("the frame must be a whole number from 1 up");
    }
    if (kind == "focus") {
      if (!code.empty()) return fail("focus takes no key code");
      event.kind = KeyEvent::Kind::kFocus;
    } else if (kind == "down" || kind == "up") {
      long long value = 0;
      if (code.empty() || !extra.empty() || !parseWholeNumber(code, value) || value < 0 ||
          value >= KeyState::kCodes) {
        return fail("expected a key code from 0 to 255 and nothing after it");
      }
      event.kind = kind == "down" ? KeyEvent::Kind::kDown : KeyEvent::Kind::kUp;
      event.code = static_cast<int>(value);
    } else {
      return fail("expected \"F down CODE\", \"F up CODE\" or \"F focus\"");
    }
    events.push_back(event);
  }
  sortByFrame(events);
  return true;
}

ScriptLoad loadKeyScript(const std::string& path, std::vector<KeyEvent>& events,
                         std::string& error) {
  std::ifstream script(path);
  if (!script) {
    error = "cannot read the script " + path;
    return ScriptLoad::kUnreadable;
  }
  std::string lineError;
  if (!parseKeyScript(script, events, lineError)) {
    error = path + ": " + lineError;
    return ScriptLoad::kMalformed;
  }
  return ScriptLoad::kLoaded;
}

namespace {

const char* kindWord(KeyEvent::Kind kind) {
  switch (kind) {
    case KeyEvent::Kind::kDown:
      return "down";
    case KeyEvent::Kind::kUp:
      return "up";
    case KeyEvent::Kind::kFocus:
      return "focus";
  }
  return "";
}

}  // namespace

bool writeKeyScript(std::FILE* out, const std::vector<KeyEvent>& events, std::string_view comment) {
  bool ok = true;
  if (!comment.empty()) {
    ok = std::fprintf(out, "# %.*s\n", static_cast<int>(comment.size()), comment.data()) > 0;
  }
  for (const KeyEvent& event : events) {
    if (event.kind == KeyEvent::Kind::kFocus) {
      ok = ok && std::fprintf(out, "%lld focus\n", event.frame) > 0;
    } else {
      ok = ok &&
           std::fprintf(out, "%lld %s %d\n", event.frame, kindWord(event.kind), event.code) > 0;
    }
  }
  return ok && std::fflush(out) == 0;
}

void KeyScriptPlayer::apply(long long frame, ScriptedKeyboard& keyboard) {
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const KeyEvent& event = events_[next_++];
    if (event.frame < frame) continue;  // a frame that was never run
    switch (event.kind) {
      case KeyEvent::Kind::kDown:
        keyboard.down(event.code);
        break;
      case KeyEvent::Kind::kUp:
        keyboard.up(event.code);
        break;
      case KeyEvent::Kind::kFocus:
        keyboard.focus();
        break;
    }
  }
}
