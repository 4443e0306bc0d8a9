#pragma once
// Key scripts: what the keyboard and the clock give a run of the demo, frame by
// frame, one line each. F is a frame, counted from 1, and CODE a virtual-key code
// (27 Escape, 32 Space, 37 to 40 Left, Up, Right and Down, 187 =, letters and
// digits their ASCII upper-case codes). Blank lines and lines whose first word
// starts with '#' are ignored. Reading and writing live here together, so that
// what one writes the other reads.
//
// Key events, fed before frame F to a keyboard that keeps its own books as the
// program's keyboard does:
//   F down CODE         the key goes down: one press, and held from then on
//   F up CODE           the key goes up
//   F focus             the application lost and regained the focus
// The events of one frame happen in the order of their lines.
//
// Recorded answers, as particles-record writes them: what the program's keyboard
// queries answered in a live session, given back as they are. The program asks
// about each key once a frame, so a frame and a key name one query.
//   F held CODE         held(CODE) answers true in frame F
//   F-G held CODE       ... in every frame from F to G
//   F pressed CODE      pressed(CODE) answers 1 in frame F
//   F pressed CODE N    ... answers N: N presses came between two queries
// Every query that no line names answers 0 or false. A script holds key events
// or recorded answers, not both.
//
// Clock readings, in milliseconds of the 32-bit clock:
//   F clock R R ...     the readings of frames F, F+1, ..., one word a frame; a
//                       frame that read the clock more than once has its
//                       readings joined by commas. A reading is a whole number,
//                       or +D: D milliseconds after the reading before it on the
//                       line (modulo 2^32, as the clock wraps).
// A frame that no clock line names reads 16 ms a frame past the last reading of
// an earlier frame (past 0, before frame 1): a script without clock lines runs
// on the steady 16 ms a frame of the scripted clock, and a replay that goes on
// past a recording goes on at that pace. A frame that reads the clock more often
// than its line says reads its last reading again.
//
// A recording, particles-record's script of a session of 300 frames (its lines
// by first frame; a clock line holds sixty frames):
//   # particles-record 1.0: 300 frames, ended by Escape
//   # particles-trace 300 session.script prints session.script.state
//   # keys: 27 Escape, 72 H, 49 1, ...
//   1 clock 2214,+0 +17 +16 +17 +17 +16 ...
//   40-95 held 38
//   52 pressed 80
//   53 pressed 80 2
//   61 clock 3215 +17 +16,+0 +17 ...
//   301 pressed 27

#include <array>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/scripted_input.h"

struct KeyEvent {
  enum class Kind { kDown, kUp, kFocus };
  long long frame = 0;
  Kind kind = Kind::kDown;
  int code = 0;
};

// held(code) answered true in every frame from `first` to `last`.
struct HeldRun {
  long long first = 0;
  long long last = 0;
  int code = 0;
};

// pressed(code) answered `count` (1 or more) in `frame`.
struct PressedAnswer {
  long long frame = 0;
  int code = 0;
  int count = 1;
};

struct ClockReading {
  long long frame = 0;
  std::uint32_t milliseconds = 0;
};

struct KeyScript {
  std::vector<KeyEvent> events;        // by frame; the order of the lines within one
  std::vector<HeldRun> held;           // by first frame
  std::vector<PressedAnswer> pressed;  // by frame
  std::vector<ClockReading> clock;     // by frame; the order of reading within one

  bool recordsAnswers() const { return !held.empty() || !pressed.empty(); }
};

// A whole decimal number with nothing after it; false for anything else.
bool parseWholeNumber(std::string_view text, long long& value);

// Orders events by frame, keeping the order of the events of one frame.
void sortByFrame(std::vector<KeyEvent>& events);

// Reads a whole script into `script`, each list in its order. On a malformed
// line returns false with `error` naming the line.
bool parseKeyScript(std::istream& in, KeyScript& script, std::string& error);

enum class ScriptLoad { kLoaded, kUnreadable, kMalformed };

// Reads the key script at `path`. Otherwise `error` says why: "cannot read the
// script PATH", or PATH and the malformed line.
ScriptLoad loadKeyScript(const std::string& path, KeyScript& script, std::string& error);

// Writes the script's lines in the order of their first frames, after `comment`
// as '#' lines (one for each of its lines) when it is not empty. Clock readings
// go sixty frames to a line. False when writing failed.
bool writeKeyScript(std::FILE* out, const KeyScript& script, std::string_view comment = {});

// Feeds a script's events to a keyboard frame by frame.
class KeyScriptPlayer {
 public:
  explicit KeyScriptPlayer(const std::vector<KeyEvent>& events) : events_(events) {}
  // Applies the events of `frame` (frames must be asked for in increasing order).
  void apply(long long frame, ScriptedKeyboard& keyboard);

 private:
  const std::vector<KeyEvent>& events_;
  std::size_t next_ = 0;
};

// A keyboard that gives back a script's recorded answers, frame by frame.
class AnsweringKeyboard final : public Keyboard {
 public:
  explicit AnsweringKeyboard(const KeyScript& script) : script_(script) {}
  // The queries from now on are those of `frame` (asked for in increasing order).
  void startFrame(long long frame);

  // The recorded count, once: a second query in the same frame finds no press
  // left, as on a real keyboard.
  int pressed(int code) override;
  bool held(int code) override;

 private:
  const KeyScript& script_;
  long long frame_ = 0;
  std::size_t nextHeld_ = 0;
  std::size_t nextPressed_ = 0;
  std::array<long long, KeyState::kCodes> heldUntil_{};  // last frame of a key's latest run
  std::array<int, KeyState::kCodes> presses_{};          // left to answer in this frame
};

// A clock that reads a script's recorded readings, frame by frame.
class ScriptClock final : public Clock {
 public:
  explicit ScriptClock(const std::vector<ClockReading>& readings) : readings_(readings) {}
  // The readings from now on are those of `frame` (asked for in increasing order).
  void startFrame(long long frame);
  std::uint32_t milliseconds() override;

  // What a frame without recorded readings reads: 16 ms a frame.
  static constexpr std::uint32_t kFrameMilliseconds = 16;

 private:
  const std::vector<ClockReading>& readings_;
  std::size_t next_ = 0;  // the frame's next reading, or the first of a later frame
  long long frame_ = 0;
  long long lastFrame_ = 0;  // the last frame that had readings, 0 if none
  std::uint32_t last_ = 0;   // its last reading
};
