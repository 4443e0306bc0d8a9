#pragma once
// Key scripts: one event per line, "F down CODE", "F up CODE" or "F focus", where F
// is the frame (from 1) before which the event happens and CODE a virtual-key code.
// Blank lines and lines starting with '#' are ignored. Reading and writing live
// here together, so that what one writes the other reads.

#include <cstdio>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scripted_input.h"

struct KeyEvent {
  enum class Kind { kDown, kUp, kFocus };
  long long frame = 0;
  Kind kind = Kind::kDown;
  int code = 0;
};

// A whole decimal number with nothing after it; false for anything else.
bool parseWholeNumber(std::string_view text, long long& value);

// Orders events by frame, keeping the order of the events of one frame.
void sortByFrame(std::vector<KeyEvent>& events);

// Reads a whole script, events ordered by frame (file order within a frame). On a
// malformed line returns false with `error` naming the line.
bool parseKeyScript(std::istream& in, std::vector<KeyEvent>& events, std::string& error);

enum class ScriptLoad { kLoaded, kUnreadable, kMalformed };

// Reads the key script at `path`. Otherwise `error` says why: "cannot read the
// script PATH", or PATH and the malformed line.
ScriptLoad loadKeyScript(const std::string& path, std::vector<KeyEvent>& events,
                         std::string& error);

// Writes the events, one line each, after `comment` as a '#' line when it is not
// empty. False when writing failed.
bool writeKeyScript(std::FILE* out, const std::vector<KeyEvent>& events,
                    std::string_view comment = {});

// Feeds a script to a keyboard frame by frame.
class KeyScriptPlayer {
 public:
  explicit KeyScriptPlayer(const std::vector<KeyEvent>& events) : events_(events) {}
  // Applies the events of `frame` (frames must be asked for in increasing order).
  void apply(long long frame, ScriptedKeyboard& keyboard);

 private:
  const std::vector<KeyEvent>& events_;
  std::size_t next_ = 0;
};
