// Key scripts as text: today's event lines read as they always did, the recorded
// answers and clock readings read and write back unchanged, malformed lines are
// named with a reason, and the replay's keyboard and clock give back what a
// script recorded.

#include "tools/key_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Parses text that must be valid; a failure is recorded with the error and the text, and the
// script is returned as the parser left it.
KeyScript parsed(const std::string& text) {
  std::istringstream in(text);
  KeyScript script;
  std::string error;
  EXPECT_TRUE(parseKeyScript(in, script, error)) << error << "\nin:\n" << text;
  return script;
}

// Writes to a memory stream; text and size are read only after fclose has flushed the stream, and
// the buffer is then the caller's to free.
std::string written(const KeyScript& script, const std::string& comment = "") {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  EXPECT_TRUE(writeKeyScript(out, script, comment));
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  return result;
}

// One line per entry, for comparing whole scripts with a readable difference.
std::string describe(const KeyScript& s) {
  // Kinds print as their integer value, and entries keep the order the parser stored them in, so
  // comparisons also check that order.
  std::ostringstream out;
  for (const KeyEvent& e : s.events)
    out << "event " << e.frame << " " << static_cast<int>(e.kind) << " " << e.code << "\n";
  for (const HeldRun& h : s.held)
    out << "held " << h.first << "-" << h.last << " " << h.code << "\n";
  for (const PressedAnswer& p : s.pressed)
    out << "pressed " << p.frame << " " << p.code << " " << p.count << "\n";
  for (const ClockReading& c : s.clock) out << "clock " << c.frame << " " << c.milliseconds << "\n";
  return out.str();
}

// Comment lines (a commented-out event among them), blank and space-only lines are skipped and
// extra spaces are allowed; events come out sorted by frame, the two frame-5 events kept in file
// order, down before up. Focus prints as kind 2 with code 0.
TEST(KeyScript, TodaysEventLinesReadAsBefore) {
  const KeyScript script = parsed(
      "# a comment\n\n  \n5 down 72\n3 focus\n#5 up 72\n5 up 72\n  4   down   187  \n1 down 0\n");
  EXPECT_EQ(describe(script),
            "event 1 0 0\n"
            "event 3 2 0\n"
            "event 4 0 187\n"
            "event 5 0 72\n"
            "event 5 1 72\n");
  // Only events and no held or pressed entries, so the script records no answers.
  EXPECT_FALSE(script.recordsAnswers());
}

// A lone frame becomes a run F-F, runs are sorted by first frame, and pressed defaults to a count
// of 1. In a clock line commas join readings of one frame, spaces move to the next frame, and +D
// adds D to the previous reading: 2214,2214 is frame 1, +17 gives 2231 for frame 2, +16,+0 gives
// 2247 twice for frame 3. With the wrap, 4294967290 +10 is 4 modulo 2^32, and 5 then +4294967295
// is 4 again.
TEST(KeyScript, ReadsRecordedAnswersAndClockReadings) {
  const struct {
    const char* text;
    const char* entries;
  } cases[] = {
      {"7 held 38\n", "held 7-7 38\n"},
      {"40-95 held 65\n2-2 held 90\n", "held 2-2 90\nheld 40-95 65\n"},
      {"12 pressed 80\n12 pressed 76 3\n", "pressed 12 80 1\npressed 12 76 3\n"},
      // A key's runs may touch, and a pressed key may be pressed again next frame.
      {"1-3 held 38\n4-9 held 38\n5 pressed 27\n6 pressed 27 2\n",
       "held 1-3 38\nheld 4-9 38\npressed 5 27 1\npressed 6 27 2\n"},
      {"1 clock 2214,2214 +17 +16,+0\n",
       "clock 1 2214\nclock 1 2214\nclock 2 2231\nclock 3 2247\nclock 3 2247\n"},
      // Steps wrap as the clock does; absolute readings may stand anywhere.
      {"9 clock 4294967290 +10 5,+4294967295\n",
       "clock 9 4294967290\nclock 10 4\nclock 11 5\nclock 11 4\n"},
      // Clock lines go with event scripts too.
      {"3 down 72\n2 clock 100\n", "event 3 0 72\nclock 2 100\n"},
  };
  // The case's text is printed when its entries differ.
  for (const auto& c : cases) EXPECT_EQ(describe(parsed(c.text)), c.entries) << c.text;
}

TEST(KeyScript, MalformedLinesAreNamedWithTheReason) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"1 down 72\n2 press 72\n",
       "line 2: expected \"F down CODE\", \"F up CODE\", \"F focus\", \"F held CODE\", "
       "\"F-G held CODE\", \"F pressed CODE [COUNT]\" or \"F clock READINGS\": \"2 press 72\""},
      {"0 held 72\n", "line 1: the frame must be a whole number from 1 up: \"0 held 72\""},
      {"3-x held 72\n", "line 1: a range of frames F-G must have whole numbers from 1 up"},
      {"5-4 held 72\n", "line 1: a range of frames F-G needs G at least F"},
      {"3-5 pressed 72\n", "line 1: only held takes a range of frames F-G"},
      {"3-5 down 72\n", "line 1: only held takes a range of frames F-G"},
      {"3 held\n", "line 1: expected a key code from 0 to 255 and nothing after it"},
      {"3 held 72 4\n", "line 1: expected a key code from 0 to 255 and nothing after it"},
      {"3 held 256\n", "line 1: expected a key code from 0 to 255 and nothing after it"},
      {"3 pressed 72 0\n",
       "line 1: expected a key code from 0 to 255 and an optional count of presses from 1 up"},
      {"3 pressed 72 2147483648\n", "an optional count of presses from 1 up"},
      {"3 pressed 72 1 1\n", "an optional count of presses from 1 up"},
      {"3 pressed\n", "an optional count of presses from 1 up"},
      {"1 clock\n", "line 1: expected the clock readings of one frame or more"},
      {"1 clock +16\n", "line 1: the first reading of a line must be whole milliseconds, not +D"},
      {"1 clock 5 +x\n", "line 1: a step +D must have D from 0 to 4294967295"},
      {"1 clock 5 +-3\n", "a step +D must have D from 0 to 4294967295"},
      {"1 clock 4294967296\n",
       "line 1: a reading must be milliseconds from 0 to 4294967295, or +D"},
      {"1 clock 5,,6\n", "a reading must be milliseconds from 0 to 4294967295, or +D"},
      {"1 clock 5 -6\n", "a reading must be milliseconds from 0 to 4294967295, or +D"},
      {"1 down 72\n2 pressed 72\n",
       "line 2: a script holds key events (down, up, focus) or recorded answers (held, pressed), "
       "not both, and line 1 has the other kind"},
      {"# first\n1 held 38\n9 focus\n", "line 3: a script holds key events"},
      {"1-10 held 38\n4 held 40\n10-12 held 38\n",
       "line 3: frame 10 of key 38 is already held on line 1"},
      {"2 pressed 27\n2 pressed 80\n2 pressed 27 3\n",
       "line 3: frame 2 of key 27 already has its presses on line 1"},
      {"1 clock 5 +16 +17\n4 clock 60\n3 clock 50\n",
       "line 3: frame 3 already has its clock readings on line 1"},
  };
  // Each case must fail to parse, and its error must contain the expected text.
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    KeyScript script;
    std::string error;
    EXPECT_FALSE(parseKeyScript(in, script, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "gave: " << error;
  }
}

// Frames 1 to 60 fill one clock line, so frame 61 starts another with an absolute reading, and
// skipping frame 100 starts one at 101. Frame 1 reads 4294966017 then 4294966018, written as ,+1,
// and frames 2 and 3 step +17. Single-frame runs are written without a range, counts of 1 are left
// out, lines go in frame order with pressed and held mixed, and each comment line gets "# ".
TEST(KeyScript, WhatIsWrittenReadsBackTheSame) {
  // A recording's shape: the first frame reads the clock twice, an interval's
  // end reads it once more, a gap in the readings, a wrap of the clock, more
  // frames than one clock line takes, held runs and presses.
  KeyScript script;
  // Starting 1296 ms below 2^32, the readings wrap at frame 77.
  std::uint32_t now = 4294966000u;
  for (long long frame = 1; frame <= 130; ++frame) {
    if (frame == 100) continue;
    // Frames 1, 61 and 122 read the clock twice.
    const int reads = frame == 1 || frame % 61 == 0 ? 2 : 1;
    // A frame's first reading steps 17 ms, a second 1 ms more; now wraps as an unsigned 32-bit
    // value.
    for (int r = 0; r < reads; ++r) script.clock.push_back({frame, now += (r == 0 ? 17 : 1)});
  }
  script.held = {{3, 3, 38}, {5, 70, 65}, {71, 80, 65}, {90, 91, 90}};
  // Frame 131 lies past the last clock reading and still gets its own line.
  script.pressed = {{2, 72, 1}, {61, 80, 2}, {131, 27, 1}};
  const std::string text = written(script, "recorded\nsecond line");
  EXPECT_EQ(text.rfind("# recorded\n# second line\n1 clock 4294966017,+1 +17 +17", 0), 0u) << text;
  EXPECT_NE(text.find("\n2 pressed 72\n3 held 38\n5-70 held 65\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n61 clock 4294967038,+1 +17 "), std::string::npos) << text;
  EXPECT_NE(text.find("\n61 pressed 80 2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n101 clock "), std::string::npos) << "a gap starts a new line:\n" << text;
  EXPECT_NE(text.find("\n131 pressed 27\n"), std::string::npos) << text;
  EXPECT_EQ(describe(parsed(text)), describe(script));
  // And back to the same text.
  EXPECT_EQ(written(parsed(text), "recorded\nsecond line"), text);
}

// Events use the event line forms, focus without a code, and the clock line is placed among them
// by frame.
TEST(KeyScript, EventsAreWrittenAsTodaysLines) {
  KeyScript script;
  script.events = {
      {1, KeyEvent::Kind::kDown, 72}, {1, KeyEvent::Kind::kUp, 72}, {4, KeyEvent::Kind::kFocus, 0}};
  script.clock = {{2, 40}};
  EXPECT_EQ(written(script, "make_key_script 1 5"),
            "# make_key_script 1 5\n1 down 72\n1 up 72\n2 clock 40\n4 focus\n");
}

// held answers from the runs, with frame 4 falling between them; pressed gives a frame's count on
// the first query only and 0 after, and keys with no entries answer false or 0.
TEST(AnsweringKeyboard, GivesBackEachFramesAnswers) {
  const KeyScript script = parsed("2-3 held 38\n5 held 38\n3 pressed 80 2\n5 pressed 80\n");
  AnsweringKeyboard keyboard(script);
  const struct {
    long long frame;
    bool held;
    int pressed;
  } frames[] = {{1, false, 0}, {2, true, 0}, {3, true, 2},
                {4, false, 0}, {5, true, 1}, {6, false, 0}};
  for (const auto& f : frames) {
    keyboard.startFrame(f.frame);
    EXPECT_EQ(keyboard.held(38), f.held) << "frame " << f.frame;
    EXPECT_EQ(keyboard.pressed(80), f.pressed) << "frame " << f.frame;
    EXPECT_EQ(keyboard.pressed(80), 0) << "frame " << f.frame << ": a second query";
    EXPECT_FALSE(keyboard.held(40)) << "frame " << f.frame;
    EXPECT_EQ(keyboard.pressed(38), 0) << "frame " << f.frame;
  }
}

// Recorded frames give their readings in order and repeat the last when read more often; a frame
// with no readings reads 16 ms past the previous frame's last reading, counting from 0. In the
// second case frame 3 reads 533, 534, so frame 4 reads 550; in the third, frame 3 reads 7 + 16 =
// 23; in the fourth, 4294967290 + 16 wraps to 10.
TEST(ScriptClock, ReadsTheRecordingThenSixteenMillisecondsAFrame) {
  const struct {
    const char* text;
    std::vector<std::vector<std::uint32_t>> reads;  // what frames 1, 2, ... read
  } cases[] = {
      {"", {{16, 16}, {32}, {48}}},
      {"1 clock 500,500 +17 +16,+1\n", {{500, 500, 500}, {517}, {533, 534}, {550}, {566}}},
      {"2 clock 7\n", {{16}, {7, 7}, {23}}},
      {"1 clock 4294967290\n", {{4294967290u}, {10}}},
  };
  for (const auto& c : cases) {
    const KeyScript script = parsed(c.text);
    ScriptClock clock(script.clock);
    for (std::size_t f = 0; f < c.reads.size(); ++f) {
      // Frames are numbered from 1, as in scripts.
      clock.startFrame(static_cast<long long>(f) + 1);
      for (const std::uint32_t expected : c.reads[f])
        EXPECT_EQ(clock.milliseconds(), expected) << c.text << "frame " << f + 1;
    }
  }
}

}  // namespace
