/*
 * Reads key scripts line by line into four lists (key events, held runs, presses, clock readings),
 * checks overlaps across lines, then stable-sorts each list by frame. writeKeyScript turns those
 * sorted lists back into lines by merging them by frame, and packs clock readings into lines of +D
 * steps. KeyScriptPlayer, AnsweringKeyboard and ScriptClock replay a parsed script. Each keeps a
 * reference to the script's vectors and a cursor that only moves forward. So frames must be given
 * in increasing order, and for the two startFrame classes, startFrame must come before that
 * frame's queries.
 */
#include "tools/key_script.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <fstream>
#include <sstream>

// from_chars takes no leading '+' and no whitespace, and fails on empty text or overflow. Checking
// ptr against end rejects trailing text: "12x" stops at 'x' and answers false.
bool parseWholeNumber(std::string_view text, long long& value) {
  const char* end = text.data() + text.size();
  const auto parsed = std::from_chars(text.data(), end, value);
  return parsed.ec == std::errc() && parsed.ptr == end;
}

// A stable sort keeps the events of one frame in line order, which replay depends on.
void sortByFrame(std::vector<KeyEvent>& events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
}

namespace {

constexpr const char* kExpectedLine =
    "expected \"F down CODE\", \"F up CODE\", \"F focus\", \"F held CODE\", \"F-G held CODE\", "
    "\"F pressed CODE [COUNT]\" or \"F clock READINGS\"";
constexpr const char* kExpectedCode = "expected a key code from 0 to 255 and nothing after it";

// A clock line holds a second of frames at 60 a second: a line stays short enough
// to read, and a frame is found by its line's first frame.
constexpr long long kFramesPerClockLine = 60;

bool parseCode(const std::string& word, int& code) {
  long long value = 0;
  // The range is checked on the long long before narrowing, so "99999999999" cannot wrap into a
  // valid code.
  if (!parseWholeNumber(word, value) || value < 0 || value >= KeyState::kCodes) return false;
  code = static_cast<int>(value);
  return true;
}

bool parseMilliseconds(std::string_view word, std::uint32_t& value) {
  long long parsed = 0;
  // Negative and too-large values are refused before the cast to 32 bits.
  if (!parseWholeNumber(word, parsed) || parsed < 0 || parsed > UINT32_MAX) return false;
  value = static_cast<std::uint32_t>(parsed);
  return true;
}

// The frame word: "F", or "F-G" when `range` is allowed.
struct Frames {
  long long first = 0;
  long long last = 0;
  bool range = false;
};

bool parseFrames(const std::string& word, Frames& frames) {
  // The search starts at 1 so a leading minus belongs to the number: "-5" is read as the single
  // frame -5, which then fails the check below instead of becoming a range.
  const std::size_t dash = word.find('-', 1);
  // range is set before parsing, so even on failure the caller can tell which message fits.
  frames.range = dash != std::string::npos;
  if (!frames.range) {
    if (!parseWholeNumber(word, frames.first)) return false;
    frames.last = frames.first;
  } else if (!parseWholeNumber(std::string_view(word).substr(0, dash), frames.first) ||
             !parseWholeNumber(std::string_view(word).substr(dash + 1), frames.last)) {
    return false;
  }
  // That G is at least F is left to the caller.
  return frames.first >= 1;
}

// Appends the readings of one clock line to `readings`; returns the complaint.
std::string parseClockLine(long long first, const std::vector<std::string>& words,
                           std::vector<ClockReading>& readings) {
  // words[0] is the frame and words[1] is "clock", so each frame's group starts at index 2.
  if (words.size() < 3) return "expected the clock readings of one frame or more";
  const long long frames = static_cast<long long>(words.size()) - 2;
  // This keeps first + frames within long long, so first + i below never overflows.
  if (first > LLONG_MAX - frames) return "the frames run past the largest frame number";
  // haveReading and previous span the whole line, so a +D may follow the last reading of the frame
  // before: "2214,+0 +17" gives 2214, 2214, 2231.
  bool haveReading = false;
  std::uint32_t previous = 0;
  for (long long i = 0; i < frames; ++i) {
    const std::string& group = words[static_cast<std::size_t>(i) + 2];
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = group.find(',', start);
      std::string_view reading(group);
      // With npos the rest of the group is taken. An empty piece, as in "5,,6" or a trailing
      // comma, reaches parseMilliseconds and fails there.
      reading = reading.substr(start, comma == std::string::npos ? comma : comma - start);
      std::uint32_t value = 0;
      if (!reading.empty() && reading[0] == '+') {
        if (!haveReading) return "the first reading of a line must be whole milliseconds, not +D";
        std::uint32_t step = 0;
        if (!parseMilliseconds(reading.substr(1), step))
          return "a step +D must have D from 0 to 4294967295";
        // For example, previous 4294967290 plus step 10 gives 4.
        value = previous + step;  // modulo 2^32, as the clock wraps
      } else if (!parseMilliseconds(reading, value)) {
        return "a reading must be milliseconds from 0 to 4294967295, or +D";
      }
      // Every comma-joined reading of a group gets the same frame, first + i.
      readings.push_back({first + i, value});
      previous = value;
      haveReading = true;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return {};
}

// Where the entries of a script came from, for the checks across lines.
struct Origin {
  // Frames first to last, inclusive, and the script line they came from.
  long long first = 0;
  long long last = 0;
  int code = 0;
  long long line = 0;
};

// Two entries of `origins` for the same key (or, with byCode false, any two)
// that share a frame: the later line is named, with the earlier.
std::string firstOverlap(std::vector<Origin> origins, bool byCode, const char* what) {
  // Sorted by code, then first frame, then line. If two runs of one key overlap at all, some
  // adjacent pair does, because a later start lies between them. So checking neighbours is enough.
  std::sort(origins.begin(), origins.end(), [byCode](const Origin& a, const Origin& b) {
    if (byCode && a.code != b.code) return a.code < b.code;
    return a.first != b.first ? a.first < b.first : a.line < b.line;
  });
  for (std::size_t i = 1; i < origins.size(); ++i) {
    const Origin& a = origins[i - 1];
    const Origin& b = origins[i];
    // After sorting b.first is at least a.first, so b.first > a.last means the two share no frame.
    if ((byCode && a.code != b.code) || b.first > a.last) continue;
    const Origin& later = a.line > b.line ? a : b;
    const Origin& earlier = a.line > b.line ? b : a;
    // The larger first frame is the first frame the two share.
    std::string frames = "frame " + std::to_string(std::max(a.first, b.first));
    return "line " + std::to_string(later.line) + ": " + frames + " " +
           (byCode ? "of key " + std::to_string(a.code) + " " : std::string()) + what +
           " on line " + std::to_string(earlier.line);
  }
  return {};
}

}  // namespace

bool parseKeyScript(std::istream& in, KeyScript& script, std::string& error) {
  // The script is cleared first, so after a failure it holds only what the lines before the bad
  // one added.
  script = KeyScript{};
  std::vector<Origin> heldOrigins, pressedOrigins, clockOrigins;
  long long eventLine = 0;   // the first line of a key event
  long long answerLine = 0;  // the first line of a recorded answer
  std::string line;
  std::vector<std::string> words;
  // number counts blank and '#' lines too, so errors name the file's own line.
  for (long long number = 1; std::getline(in, line); ++number) {
    std::istringstream wordStream(line);
    words.clear();
    for (std::string word; wordStream >> word;) words.push_back(word);
    // Extraction never yields an empty word, so words[0][0] exists.
    if (words.empty() || words[0][0] == '#') continue;

    // fail returns false so that `return fail(...)` ends the parse.
    const auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": ";
      error.append(why).append(": \"").append(line).append("\"");
      return false;
    };
    Frames frames;
    if (!parseFrames(words[0], frames)) {
      return fail(frames.range ? "a range of frames F-G must have whole numbers from 1 up"
                               : "the frame must be a whole number from 1 up");
    }
    // A line holding only a frame word gets an empty kind and ends at kExpectedLine, unless its
    // range is refused first.
    const std::string kind = words.size() > 1 ? words[1] : "";
    if (frames.range && kind != "held") return fail("only held takes a range of frames F-G");
    // Equal bounds are allowed: "40-40 held 38" names one frame.
    if (frames.last < frames.first) return fail("a range of frames F-G needs G at least F");
    const bool event = kind == "down" || kind == "up" || kind == "focus";
    const bool answer = kind == "held" || kind == "pressed";
    // Clock lines set neither eventLine nor answerLine, so they go with either kind.
    if ((event && answerLine > 0) || (answer && eventLine > 0)) {
      return fail(
          "a script holds key events (down, up, focus) or recorded answers (held, pressed), "
          "not both, and line " +
          std::to_string(event ? answerLine : eventLine) + " has the other kind");
    }
    if (event && eventLine == 0) eventLine = number;
    if (answer && answerLine == 0) answerLine = number;

    if (kind == "focus") {
      if (words.size() > 2) return fail("focus takes no key code");
      script.events.push_back({frames.first, KeyEvent::Kind::kFocus, 0});
    } else if (kind == "down" || kind == "up") {
      int code = 0;
      if (words.size() != 3 || !parseCode(words[2], code)) return fail(kExpectedCode);
      script.events.push_back(
          {frames.first, kind == "down" ? KeyEvent::Kind::kDown : KeyEvent::Kind::kUp, code});
    } else if (kind == "held") {
      int code = 0;
      if (words.size() != 3 || !parseCode(words[2], code)) return fail(kExpectedCode);
      script.held.push_back({frames.first, frames.last, code});
      heldOrigins.push_back({frames.first, frames.last, code, number});
    } else if (kind == "pressed") {
      int code = 0;
      // A missing fourth word leaves one press. INT_MAX bounds the count before the cast to int.
      long long count = 1;
      if (words.size() < 3 || words.size() > 4 || !parseCode(words[2], code) ||
          (words.size() == 4 &&
           (!parseWholeNumber(words[3], count) || count < 1 || count > INT_MAX))) {
        return fail("expected a key code from 0 to 255 and an optional count of presses from 1 up");
      }
      script.pressed.push_back({frames.first, code, static_cast<int>(count)});
      pressedOrigins.push_back({frames.first, frames.first, code, number});
    } else if (kind == "clock") {
      const std::string why = parseClockLine(frames.first, words, script.clock);
      if (!why.empty()) return fail(why);
      // The last frame is first + (size - 2) - 1: "61 clock a b c" covers 61 to 63.
      clockOrigins.push_back(
          {frames.first, frames.first + static_cast<long long>(words.size()) - 3, 0, number});
    } else {
      return fail(kExpectedLine);
    }
  }

  // Overlaps are checked only after every line has parsed, so a malformed line is reported first.
  // Held runs are checked before presses, presses before clock, and only the first overlap is
  // named.
  for (const std::string& overlap :
       {firstOverlap(heldOrigins, true, "is already held"),
        firstOverlap(pressedOrigins, true, "already has its presses"),
        firstOverlap(clockOrigins, false, "already has its clock readings")}) {
    if (!overlap.empty()) {
      error = overlap;
      return false;
    }
  }
  // Sorting after parsing leaves each list ordered as KeyScript's fields state, which
  // writeKeyScript's merge and the players' cursors rely on.
  sortByFrame(script.events);
  std::stable_sort(script.held.begin(), script.held.end(),
                   [](const HeldRun& a, const HeldRun& b) { return a.first < b.first; });
  std::stable_sort(
      script.pressed.begin(), script.pressed.end(),
      [](const PressedAnswer& a, const PressedAnswer& b) { return a.frame < b.frame; });
  // A frame's readings all come from one line, in their order: a stable sort
  // keeps them so.
  std::stable_sort(script.clock.begin(), script.clock.end(),
                   [](const ClockReading& a, const ClockReading& b) { return a.frame < b.frame; });
  return true;
}

ScriptLoad loadKeyScript(const std::string& path, KeyScript& script, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read the script " + path;
    return ScriptLoad::kUnreadable;
  }
  std::string lineError;
  // lineError already names the line; the path goes in front of it.
  if (!parseKeyScript(file, script, lineError)) {
    error = path + ": " + lineError;
    return ScriptLoad::kMalformed;
  }
  return ScriptLoad::kLoaded;
}

namespace {

// Only down and up reach this; focus lines are written without a code.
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

// Writes one clock line from readings[at], up to kFramesPerClockLine frames that
// follow one another; returns the index after its last reading.
std::size_t writeClockLine(std::FILE* out, const std::vector<ClockReading>& readings,
                           std::size_t at, bool& ok) {
  // The caller only comes here while readings remain, so readings[at] exists.
  const long long first = readings[at].frame;
  ok = ok && std::fprintf(out, "%lld clock %lu", first,
                          static_cast<unsigned long>(readings[at].milliseconds)) > 0;
  std::uint32_t previous = readings[at].milliseconds;
  for (++at; at < readings.size(); ++at) {
    const ClockReading& r = readings[at];
    const long long framesIn = r.frame - first;
    if (r.frame != readings[at - 1].frame) {
      // A gap in frames, or a 60th frame after the first, starts a new line: with first 1, frame
      // 61 has framesIn 60 and opens "61 clock ...". More readings of one frame always stay on the
      // line.
      if (r.frame != readings[at - 1].frame + 1 || framesIn >= kFramesPerClockLine) break;
      ok = ok && std::fputc(' ', out) != EOF;
    } else {
      ok = ok && std::fputc(',', out) != EOF;
    }
    // The step is taken modulo 2^32, so a wrapped clock writes a small +D that parseClockLine adds
    // back: 4294967290 then 4 gives +10.
    const std::uint32_t step = r.milliseconds - previous;  // modulo 2^32
    ok = ok && std::fprintf(out, "+%lu", static_cast<unsigned long>(step)) > 0;
    previous = r.milliseconds;
  }
  ok = ok && std::fputc('\n', out) != EOF;
  return at;
}

}  // namespace

bool writeKeyScript(std::FILE* out, const KeyScript& script, std::string_view comment) {
  bool ok = true;
  // Each piece between newlines becomes one '#' line. A trailing newline leaves an empty view and
  // ends the loop without an extra line.
  while (!comment.empty()) {
    const std::size_t end = comment.find('\n');
    const std::string_view line = comment.substr(0, end);
    ok = ok && std::fprintf(out, "# %.*s\n", static_cast<int>(line.size()), line.data()) > 0;
    comment = end == std::string_view::npos ? std::string_view() : comment.substr(end + 1);
  }
  // The four lists merged by frame; within a frame, clock readings first, then
  // events in their order, held keys, presses.
  std::size_t clock = 0, event = 0, held = 0, pressed = 0;
  // LLONG_MAX stands for a list that has run out, so it never wins the merge.
  const auto frameOf = [&](int list) {
    switch (list) {
      case 0:
        return clock < script.clock.size() ? script.clock[clock].frame : LLONG_MAX;
      case 1:
        return event < script.events.size() ? script.events[event].frame : LLONG_MAX;
      case 2:
        return held < script.held.size() ? script.held[held].first : LLONG_MAX;
      default:
        return pressed < script.pressed.size() ? script.pressed[pressed].frame : LLONG_MAX;
    }
  };
  for (;;) {
    int list = 0;
    // Strict < keeps the lower list on a tie, which gives clock, events, held, pressed within a
    // frame.
    for (int other = 1; other < 4; ++other) {
      if (frameOf(other) < frameOf(list)) list = other;
    }
    if (frameOf(list) == LLONG_MAX) break;
    if (list == 0) {
      // One clock line can use up many readings, so the cursor jumps to the index returned.
      clock = writeClockLine(out, script.clock, clock, ok);
    } else if (list == 1) {
      const KeyEvent& e = script.events[event++];
      if (e.kind == KeyEvent::Kind::kFocus) {
        ok = ok && std::fprintf(out, "%lld focus\n", e.frame) > 0;
      } else {
        ok = ok && std::fprintf(out, "%lld %s %d\n", e.frame, kindWord(e.kind), e.code) > 0;
      }
    } else if (list == 2) {
      const HeldRun& h = script.held[held++];
      if (h.first == h.last) {
        ok = ok && std::fprintf(out, "%lld held %d\n", h.first, h.code) > 0;
      } else {
        ok = ok && std::fprintf(out, "%lld-%lld held %d\n", h.first, h.last, h.code) > 0;
      }
    } else {
      const PressedAnswer& p = script.pressed[pressed++];
      if (p.count == 1) {
        ok = ok && std::fprintf(out, "%lld pressed %d\n", p.frame, p.code) > 0;
      } else {
        ok = ok && std::fprintf(out, "%lld pressed %d %d\n", p.frame, p.code, p.count) > 0;
      }
    }
  }
  // fflush and ferror catch write failures that buffering kept fprintf from reporting.
  return ok && std::fflush(out) == 0 && std::ferror(out) == 0;
}

void KeyScriptPlayer::apply(long long frame, ScriptedKeyboard& keyboard) {
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const KeyEvent& event = events_[next_++];
    // The event is used up but not applied late, so a skipped frame's keys never reach the
    // keyboard.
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

void AnsweringKeyboard::startFrame(long long frame) {
  frame_ = frame;
  // Runs never overlap for one key, so the latest run to start is the one that
  // can cover this frame.
  for (; nextHeld_ < script_.held.size() && script_.held[nextHeld_].first <= frame; ++nextHeld_) {
    const HeldRun& run = script_.held[nextHeld_];
    heldUntil_[static_cast<std::size_t>(run.code)] = run.last;
  }
  // Counts are cleared each frame. Answers for frames that were skipped are passed over, and only
  // an exact match below is kept.
  presses_.fill(0);
  for (; nextPressed_ < script_.pressed.size() && script_.pressed[nextPressed_].frame <= frame;
       ++nextPressed_) {
    const PressedAnswer& answer = script_.pressed[nextPressed_];
    if (answer.frame == frame) presses_[static_cast<std::size_t>(answer.code)] = answer.count;
  }
}

int AnsweringKeyboard::pressed(int code) {
  if (code < 0 || code >= KeyState::kCodes) return 0;
  const int count = presses_[static_cast<std::size_t>(code)];
  // Zeroing makes a second query in the frame answer 0.
  presses_[static_cast<std::size_t>(code)] = 0;
  return count;
}

bool AnsweringKeyboard::held(int code) {
  // heldUntil_ starts at 0, so for any frame from 1 up a key that no run has named answers false.
  return code >= 0 && code < KeyState::kCodes &&
         heldUntil_[static_cast<std::size_t>(code)] >= frame_;
}

void ScriptClock::startFrame(long long frame) {
  frame_ = frame;
  // The readings of frames that were never run still count as earlier readings.
  for (; next_ < readings_.size() && readings_[next_].frame < frame; ++next_) {
    lastFrame_ = readings_[next_].frame;
    last_ = readings_[next_].milliseconds;
  }
}

std::uint32_t ScriptClock::milliseconds() {
  // Each call takes the next recorded reading of this frame, in recorded order.
  if (next_ < readings_.size() && readings_[next_].frame == frame_) {
    lastFrame_ = frame_;
    last_ = readings_[next_++].milliseconds;
    return last_;
  }
  // Once this frame's readings are used up, its last one is read again.
  if (lastFrame_ == frame_) return last_;
  // Modulo 2^32, as the clock wraps; before any reading, 16 ms times the frame,
  // as the scripted clock always read.
  return last_ + static_cast<std::uint32_t>(static_cast<unsigned long long>(frame_ - lastFrame_) *
                                            kFrameMilliseconds);
}
