// A session taken down by the recorder replays to the same state, bit for bit,
// when its keys change between the queries of one frame and its clock moves
// unevenly and wraps; and the recorder says so when a key is asked twice in a
// frame with answers a script cannot give back.

#include "tools/session_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/random.h"
#include "platform/scripted_input.h"
#include "shell/demo.h"
#include "tools/scripted_run.h"
#include "tools/state_printer.h"

namespace {

// Something the user does, landing just before query `beforeQuery` (counted from
// 0) of `frame`. A frame asks Escape (query 0), then the 28 controls in table
// order: H is 1, the digits 2 to 7, Up 8, Down 9, ..., P 14, L 15, ..., = 28.
struct Happening {
  enum What { kDown, kUp, kTap, kFocus };
  long long frame;
  int beforeQuery;
  What what;
  int code = 0;
};

// A keyboard whose events arrive while a frame asks its queries, as the window
// system's do.
class MidFrameKeyboard final : public Keyboard {
 public:
  explicit MidFrameKeyboard(std::vector<Happening> happenings)
      : happenings_(std::move(happenings)) {}
  void startFrame(long long frame) {
    frame_ = frame;
    asked_ = 0;
  }
  int pressed(int code) override {
    deliver();
    ++asked_;
    return keys_.pressed(code);
  }
  bool held(int code) override {
    deliver();
    ++asked_;
    return keys_.held(code);
  }

 private:
  void deliver() {
    for (; next_ < happenings_.size(); ++next_) {
      const Happening& h = happenings_[next_];
      if (h.frame > frame_ || (h.frame == frame_ && h.beforeQuery > asked_)) return;
      apply(h, keys_);
    }
  }

 public:
  static void apply(const Happening& h, ScriptedKeyboard& keys) {
    switch (h.what) {
      case Happening::kDown:
        keys.down(h.code);
        break;
      case Happening::kUp:
        keys.up(h.code);
        break;
      case Happening::kTap:
        keys.down(h.code);
        keys.up(h.code);
        break;
      case Happening::kFocus:
        keys.focus();
        break;
    }
  }

 private:
  std::vector<Happening> happenings_;
  std::size_t next_ = 0;
  long long frame_ = 0;
  int asked_ = 0;
  ScriptedKeyboard keys_;
};

// A clock that moves on at every reading, by uneven steps (a frame late now and
// then), from just before its wrap.
class UnevenClock final : public Clock {
 public:
  std::uint32_t milliseconds() override {
    static constexpr std::uint32_t kSteps[] = {16, 1, 17, 0, 16, 34, 17, 15};
    now_ += kSteps[next_++ % 8];
    return now_;
  }

 private:
  std::uint32_t now_ = 4294966500u;
  std::size_t next_ = 0;
};

std::string stateText(const Demo& demo, long long frames) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  EXPECT_TRUE(printState(out, demo, frames));
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  return result;
}

// A script as text and back, as the tools pass it on.
KeyScript throughText(const KeyScript& script) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  EXPECT_TRUE(writeKeyScript(out, script, "test"));
  std::fclose(out);
  std::istringstream in(std::string(text, size));
  std::free(text);
  KeyScript read;
  std::string error;
  EXPECT_TRUE(parseKeyScript(in, read, error)) << error;
  return read;
}

// Each run draws the program's one random sequence from its start.
std::string replayed(const KeyScript& script, long long frames) {
  rng::restart();
  ScriptedRun run(script, SceneServices{});
  FrameOutput noDisplay;
  long long completed = 0;
  while (completed < frames && run.runFrame(completed + 1, noDisplay)) ++completed;
  return stateText(run.demo(), completed);
}

constexpr int kUp = 38, kP = 80, kL = 76, kX = 88, kEquals = 187, kSpace = 32, kH = 72;

// Each lands between two queries of its frame.
const std::vector<Happening> kSession = {
    {2, 9, Happening::kDown, kUp},       // after Up's query: held from frame 3
    {3, 2, Happening::kTap, kH},         // after H's query: help on in frame 4
    {6, 5, Happening::kFocus},           // Up asked after it: released in frame 6
    {8, 15, Happening::kTap, kP},        // between P and L: P sees it in frame 9 ...
    {8, 15, Happening::kTap, kL},        // ... and L, typed after it, in frame 8
    {8, 15, Happening::kTap, kP},        // two presses for P in frame 9
    {12, 20, Happening::kDown, kX},      // after X's query: larger from frame 13
    {20, 19, Happening::kUp, kX},        // before it: the last step was in frame 19
    {30, 27, Happening::kTap, kSpace},   // after Space: emission off in frame 31
    {30, 28, Happening::kTap, kEquals},  // before = itself: polarity swapped in frame 30
    {40, 27, Happening::kTap, kSpace},   // emission on again in frame 41
    {75, 3, Happening::kDown, kUp},      // before Up's query: held from frame 75
    {82, 1, Happening::kTap, 27},        // Escape, after its query: frame 82 is the last
};

TEST(SessionRecorder, ARecordedSessionReplaysToTheSameState) {
  MidFrameKeyboard keyboard(kSession);
  UnevenClock clock;
  FrameOutput noDisplay;
  SessionRecorder recorder(keyboard, clock, noDisplay);
  rng::restart();
  Demo demo(SceneServices{});
  for (long long frame = 1; frame < 1000; ++frame) {
    keyboard.startFrame(frame);
    if (!demo.frame(recorder.keyboard(), recorder.clock(), recorder.output())) break;
  }
  ASSERT_EQ(recorder.framesCompleted(), 82);
  EXPECT_FALSE(recorder.unrepeatable()) << *recorder.unrepeatable();
  const std::string live = stateText(demo, recorder.framesCompleted());
  ASSERT_NE(live.find("text 704 576 FPS : "), std::string::npos);
  EXPECT_EQ(live.find("text 704 576 FPS : 0\n"), std::string::npos) << "no interval ended";

  const KeyScript script = throughText(recorder.script());
  // What the queries answered, frame by frame, P's two presses among them.
  std::ostringstream answers;
  for (const HeldRun& h : script.held) answers << h.first << "-" << h.last << " " << h.code << ", ";
  for (const PressedAnswer& p : script.pressed)
    answers << p.frame << ":" << p.code << "x" << p.count << ", ";
  EXPECT_EQ(answers.str(),
            "3-5 38, 13-19 88, 75-82 38, 4:72x1, 8:76x1, 9:80x2, 30:187x1, 31:32x1, 41:32x1, "
            "83:27x1, ");
  EXPECT_EQ(replayed(script, 82), live);
  // Asked for more frames, the replay still stops where Escape ended the session.
  EXPECT_EQ(replayed(script, 500), live);

  // The session does depend on what landed mid-frame and on the clock: the same
  // keys taken as events before their frame, or the recording's keys on the
  // scripted clock, end elsewhere.
  KeyScript asEvents;
  for (const Happening& h : kSession) {
    if (h.what == Happening::kFocus) {
      asEvents.events.push_back({h.frame, KeyEvent::Kind::kFocus, 0});
      continue;
    }
    if (h.what != Happening::kUp)
      asEvents.events.push_back({h.frame, KeyEvent::Kind::kDown, h.code});
    if (h.what != Happening::kDown)
      asEvents.events.push_back({h.frame, KeyEvent::Kind::kUp, h.code});
  }
  asEvents.clock = script.clock;
  EXPECT_NE(replayed(asEvents, 82), live);
  KeyScript steadyClock = script;
  steadyClock.clock.clear();
  EXPECT_NE(replayed(steadyClock, 82), live);
}

TEST(SessionRecorder, SaysWhenAKeyIsAskedTwiceWithAnotherAnswer) {
  const struct {
    const char* what;
    void (*ask)(SessionRecorder&, ScriptedKeyboard&);
    const char* said;  // empty: nothing to say
  } cases[] = {
      {"pressed twice, the second finding none",
       [](SessionRecorder& r, ScriptedKeyboard& k) {
         k.down(kP);
         r.keyboard().pressed(kP);
         r.keyboard().pressed(kP);
       },
       ""},
      {"pressed twice, a press each time",
       [](SessionRecorder& r, ScriptedKeyboard& k) {
         k.down(kP);
         r.keyboard().pressed(kP);
         k.down(kP);
         r.keyboard().pressed(kP);
       },
       "key 80 counted presses twice in frame 1: a script gives one answer a frame"},
      {"held twice, alike",
       [](SessionRecorder& r, ScriptedKeyboard& k) {
         k.down(kUp);
         r.keyboard().held(kUp);
         r.keyboard().held(kUp);
       },
       ""},
      {"held, then not",
       [](SessionRecorder& r, ScriptedKeyboard& k) {
         k.down(kUp);
         r.keyboard().held(kUp);
         r.output().present();
         r.keyboard().held(kUp);
         k.up(kUp);
         r.keyboard().held(kUp);
       },
       "key 38 answered held and not held in frame 2: a script gives one answer a frame"},
  };
  for (const auto& c : cases) {
    ScriptedKeyboard keyboard;
    ScriptedClock clock;
    FrameOutput noDisplay;
    SessionRecorder recorder(keyboard, clock, noDisplay);
    c.ask(recorder, keyboard);
    EXPECT_EQ(recorder.unrepeatable().value_or(""), c.said) << c.what;
  }
}

}  // namespace
