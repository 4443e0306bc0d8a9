#include "tools/scripted_run.h"

#include <charconv>
#include <cstring>
#include <fstream>

bool parseWholeNumber(const char* text, long long& value) {
  const char* end = text + std::strlen(text);
  const auto parsed = std::from_chars(text, end, value);
  return parsed.ec == std::errc() && parsed.ptr == end;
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

ScriptedRun::ScriptedRun(const std::vector<KeyEvent>& events, const SceneServices& services)
    : player_(events) {
  setUpScene(*scene_, services);
}

bool ScriptedRun::runFrame(long long frame, FrameOutput& output) {
  player_.apply(frame, keyboard_);
  // A steady 16 ms per frame: the shown frame rate then settles the same way in
  // every replay, whatever the machine's speed.
  clock_.now = static_cast<std::uint32_t>(16 * frame);
  return ::runFrame(*scene_, loop_, overlay_, keyboard_, clock_, output);
}
