/*
 * Drives a demo through scripted key presses and frames, and checks what each control changes in
 * the scene and the loop state. Most tests use the SceneTest fixture: its hold, tap and run send
 * keys to its keyboard and advance frames, and a few tests build their own DemoDriver or clock
 * instead. Values are compared bit for bit, through g9 or exact equality, because guards and steps
 * work on floats with arithmetic widened to double. The last tests check the control table itself:
 * the order in which keys are queried, the README's controls table, and the help lines each
 * control names.
 */
#include "shell/controls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/scene_fixture.h"

namespace {

// Nine significant digits are enough to tell any two floats apart, so the expected texts below
// name exact float values.
std::string g9(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

using ControlsTest = SceneTest;

// Guards are tested before the step, in 32-bit floats, so a guarded value can
// pass its bound by less than one step.
TEST(Controls, HeldGuardsStopJustPastTheirBounds) {
  struct Case {
    int key;
    float* (*value)(Scene&);  // where the guarded value lives in a demo's scene
    int framesToStop;
    const char* stopsAt;
  };
  // Each stopsAt is the first value on the far side of the bound, and framesToStop is the number
  // of held frames that reach it.
  const Case cases[] = {
      {'Z', [](Scene& s) { return &s.system.particleSize; }, 9, "0.099999927"},
      {'X', [](Scene& s) { return &s.system.particleSize; }, 90, "10.000002"},
      {'K', [](Scene& s) { return &s.attractor1.mass; }, 41, "-0.099998437"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << static_cast<char>(c.key));
    DemoDriver fresh;  // a fresh demo per case
    const float* value = c.value(fresh.scene);
    // Holding one frame fewer than needed must leave the value short of the stop; the next frame
    // must then reach it exactly.
    fresh.hold(c.key, c.framesToStop - 1);
    const float stop = std::stof(c.stopsAt);  // the nearest float to the text
    EXPECT_NE(*value, stop) << "stopped too early";
    fresh.hold(c.key, 1);
    EXPECT_EQ(*value, stop);
    // Twenty more held frames show that the guard now keeps the value where it is, rather than
    // stepping it once more.
    fresh.hold(c.key, 20);
    EXPECT_EQ(*value, stop) << "went past the guard";
  }
}

TEST_F(ControlsTest, RadiusStopsAFewMillionthsBelowZero) {
  hold('J', 100);
  const float stopped = scene.attractor1.radius;
  EXPECT_LT(stopped, 0.0f);
  EXPECT_GT(stopped, -1e-5f);
  // Further held frames leave the radius unchanged, because the guard now sees a value below its
  // bound.
  hold('J', 10);
  EXPECT_EQ(scene.attractor1.radius, stopped);
  EXPECT_EQ(scene.attractor2.radius, stopped) << "both attractors change together";
}

TEST_F(ControlsTest, FloatStepsWidenedToDouble) {
  hold(key::kRight, 1);
  // Starting from 0.01f, one Right step lands on exactly 0 and the next on -0.01f, as subtracting
  // the float step widened to double gives.
  EXPECT_EQ(scene.settings.particleSpeed, 0.0f);
  EXPECT_EQ(scene.emitter.particleSpeed, 0.0f) << "speed changes re-configure the emitter";
  hold(key::kRight, 1);
  EXPECT_EQ(g9(scene.settings.particleSpeed), "-0.00999999978");

  hold('D', 3);
  EXPECT_EQ(g9(scene.emitter.rotationSpeed), "0.300000012");
  // Three steps back do not return to 0: each sum is rounded to float, which leaves a residue of
  // 1.49011612e-08.
  hold('A', 3);
  EXPECT_EQ(g9(scene.emitter.rotationSpeed), "1.49011612e-08");

  hold(key::kUp, 5);
  float depth = -80.0f;
  // Replays the five Up steps: depth minus 0.2f widened to double, rounded back to float after
  // each step.
  for (int i = 0; i < 5; ++i) depth = static_cast<float>(depth - static_cast<double>(0.2f));
  EXPECT_EQ(scene.system.depth, depth);
  hold(key::kDown, 5);
  EXPECT_EQ(g9(scene.system.depth), g9(-80.0f)) << "five steps up and down return to -80";
}

TEST_F(ControlsTest, PressedControlsActOncePerPress) {
  struct Case {
    int key;
    int* flag;
    int start;
  };
  const Case cases[] = {
      {'H', &loop.showHelp, 0},
      {key::kSpace, &scene.emitter.emitting, 1},
      {'0', &scene.system.attractionEnabled, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key);
    // Ten held frames toggle the flag only once, because a pressed control counts presses, not
    // frames the key is down.
    hold(c.key, 10);
    EXPECT_EQ(*c.flag, 1 - c.start) << "held: toggles once";
    tap(c.key);
    EXPECT_EQ(*c.flag, c.start);
    keyboard.down(c.key);
    keyboard.down(c.key);  // two presses before one frame
    run(1);
    keyboard.up(c.key);
    EXPECT_EQ(*c.flag, 1 - c.start) << "presses between two queries toggle once";
    // A last tap puts the flag back to its start value, so each case ends as it began.
    tap(c.key);
  }
  // Equals flips the polarity of both attractors between 1 and -1.
  hold(key::kEquals, 10);
  EXPECT_EQ(scene.attractor1.polarity, -1.0f);
  EXPECT_EQ(scene.attractor2.polarity, -1.0f);
  tap(key::kEquals);
  EXPECT_EQ(scene.attractor1.polarity, 1.0f);
}

TEST_F(ControlsTest, CountControlsAndTheirGuards) {
  // Each P adds one to the count, and the re-configured emitter takes 12 with a spread step of 45
  // / 12 = 3.75 degrees.
  tap('P');
  tap('P');
  EXPECT_EQ(scene.settings.particlesPerEmission, 12);
  EXPECT_EQ(scene.emitter.particlesPerEmission, 12);
  EXPECT_EQ(scene.emitter.spreadStep, 3.75f);
  // Eleven L presses from 12 bring the count down to its floor of 1.
  for (int i = 0; i < 11; ++i) tap('L');
  EXPECT_EQ(scene.settings.particlesPerEmission, 1);

  // A press of L at 1 is consumed and re-configures nothing, now or later.
  scene.emitter.position.x = 5.0f;  // a re-configuration would put it back at 0
  // Zero velocity keeps updates from moving the emitter, so only a re-configuration could change
  // its x.
  scene.emitter.velocity.x = 0.0f;
  keyboard.down('L');
  run(1);
  keyboard.up('L');
  // The second frame after the release checks that the consumed press is not acted on later.
  run(1);
  EXPECT_EQ(scene.settings.particlesPerEmission, 1);
  EXPECT_EQ(scene.emitter.position.x, 5.0f);
  tap('P');
  EXPECT_EQ(scene.settings.particlesPerEmission, 2) << "the consumed press left nothing behind";

  // Fifteen held N frames bring minVisibleAge down to 0, where its guard holds it; three M frames
  // then raise it by one per frame.
  hold('N', 15);
  EXPECT_EQ(scene.system.minVisibleAge, 0);
  hold('M', 3);
  EXPECT_EQ(scene.system.minVisibleAge, 3);
}

TEST_F(ControlsTest, SpreadStaysWithinItsBounds) {
  // 400 held frames are enough to reach either end. Spread stops at exactly 360 and at exactly 0,
  // in both the settings and the emitter.
  hold('W', 400);
  EXPECT_EQ(scene.settings.spread, 360.0f);
  EXPECT_EQ(scene.emitter.spread, 360.0f);
  hold('S', 400);
  EXPECT_EQ(scene.settings.spread, 0.0f);
  scene.emitter.position.x = 5.0f;
  hold('S', 3);
  EXPECT_EQ(scene.emitter.position.x, 5.0f) << "S at 0 does not re-configure";
}

TEST_F(ControlsTest, ReconfigurationKeepsTheEmittersDirection) {
  hold('D', 10);  // rotate: 0.1, 0.2, ... degrees per update
  const float angle = scene.emitter.angle;
  const int counter = scene.emitter.framesSinceEmission;
  ASSERT_NE(angle, 90.0f);
  // With rotation zeroed, the tap's frame leaves the angle alone, so any change to it could only
  // come from the re-configuration.
  scene.emitter.rotationSpeed = 0.0f;
  tap('P');
  EXPECT_EQ(scene.emitter.angle, angle);
  // Re-configuration keeps the counter, so the tap's frame only advances it. The counter runs from
  // 0 to 10, and the eleventh update bursts and resets it, hence modulo 11.
  EXPECT_EQ(scene.emitter.framesSinceEmission, (counter + 1) % 11);
  EXPECT_EQ(scene.emitter.emitting, 1);
}

TEST_F(ControlsTest, APaletteChangeAffectsOnlyLaterParticles) {
  run(11);  // the first burst, in palette 1
  ASSERT_EQ(scene.system.liveCount, 10);
  keyboard.down('2');
  keyboard.down('5');  // digits are queried 1 to 6: the last one wins
  run(1);
  // Digit 5 selects the fifth palette, which is index 4.
  EXPECT_EQ(scene.settings.palette, &kPalettes[4]);
  EXPECT_EQ(scene.emitter.palette, &kPalettes[4]);
  run(10);
  ASSERT_EQ(scene.system.liveCount, 20);
  int index = 0;
  forEachLive(scene.system, [&](const Body& p) {
    // The first ten particles visited must carry palette 1 and the other ten palette 5, so the
    // change reaches only particles emitted after it.
    const Palette& expected = kPalettes[index++ < 10 ? 0 : 4];
    bool found = false;
    // Colours are matched by address, so a particle must point into the expected palette's own
    // entries.
    for (const Colour& c : expected) found |= p.colour == &c;
    EXPECT_TRUE(found) << "particle " << index;
  });
}

TEST_F(ControlsTest, FocusClearsPressesAndHeldKeys) {
  keyboard.down('H');
  keyboard.down(key::kUp);
  // focus() drops both the pending press of H and the held Up, so neither the help toggle nor the
  // depth step takes place.
  keyboard.focus();
  run(2);
  EXPECT_EQ(loop.showHelp, 0);
  EXPECT_EQ(scene.system.depth, -80.0f);
}

TEST_F(ControlsTest, EscapeEndsTheLoopBeforeTheFrame) {
  run(3);
  keyboard.down(key::kEscape);
  // The live count is read before the Escape frame, so any particle that frame added or aged out
  // would show.
  const int live = scene.system.liveCount;
  EXPECT_FALSE(demo.frame(keyboard, clock, noDisplay));
  EXPECT_EQ(scene.emitter.framesSinceEmission, 3) << "the frame did not run";
  EXPECT_EQ(scene.system.liveCount, live);
}

TEST(FrameRate, ShowsTheFramesOfEachIntervalAcrossTheClocksWrap) {
  // The 200 frames starting at the second start cross 0x80000000, and those at the third wrap the
  // 32-bit clock, so the interval arithmetic must hold across both.
  for (std::uint32_t start : {16u, 0x7FFFFF00u, 0xFFFFFE00u}) {
    SCOPED_TRACE(testing::Message() << "clock starts at " << start);
    LoopState loop;
    ScriptedClock clock;
    int frames = 0;
    for (std::uint32_t t = start; frames < 200; t += 16, ++frames) {
      clock.now = t;
      measureFrameRate(clock, loop);
      // An interval ends with the first frame read more than 1001 ms after its start.
      if (frames < 63) {
        // Frame 63 is the first one read at 1008 ms, past 1001 ms, so every earlier frame must
        // still show 0.
        ASSERT_EQ(loop.shownFps, 0) << "frame " << frames;
      }
    }
    EXPECT_EQ(loop.shownFps, 63) << "64 frames in the first interval, 63 in the next ones";
  }
}

}  // namespace

namespace {

// Answers nothing, and notes every query in order.
struct QueryLog final : Keyboard {
  std::vector<std::pair<KeyQuery, int>> queries;
  // Both queries answer yes, so every control is asked about as if its key were down.
  int pressed(int code) override {
    queries.emplace_back(KeyQuery::kPressed, code);
    return 1;
  }
  bool held(int code) override {
    queries.emplace_back(KeyQuery::kHeld, code);
    return true;
  }
};

// Every key is asked once per frame, in table order, after Escape, whether or not
// its guard lets it act.
TEST_F(ControlsTest, EachKeyIsQueriedOncePerFrameInTableOrder) {
  std::vector<std::pair<KeyQuery, int>> expected;
  for (const Control& control : kControls) expected.emplace_back(control.query, control.key);
  scene.settings.particlesPerEmission = 1;  // L's guard
  scene.settings.spread = 360.0f;           // W's guard
  // Each of the two frames gets a fresh log, which shows the order also holds on repeated calls.
  for (int frame = 0; frame < 2; ++frame) {
    QueryLog log;
    applyControls(log, scene, loop);
    EXPECT_EQ(log.queries, expected);
  }
  // And the frame asks for Escape before anything else.
  struct EscapeFirst final : Keyboard {
    int asked = 0;
    // Answers pressed only when the very first query asks for Escape, so asked == 1 shows that
    // Escape came first and ended the frame.
    int pressed(int code) override { return asked++ == 0 && code == key::kEscape ? 1 : 0; }
    bool held(int) override { return false; }
  } escape;
  EXPECT_FALSE(demo.frame(escape, clock, noDisplay));
  EXPECT_EQ(escape.asked, 1);
}

// The README's table of controls names every key of the table, with the query it
// answers to, and no other.
TEST(ControlsReadme, TableMatchesTheControls) {
  std::ifstream readme(README_PATH);
  ASSERT_TRUE(readme) << README_PATH;
  std::map<std::string, std::string> documented;  // key name -> "held" or "pressed"
  std::string line;
  bool inControls = false;
  while (std::getline(readme, line)) {
    // Any level-two heading switches the section, and only the rows under "## Controls" are read.
    if (line.rfind("## ", 0) == 0) inControls = line == "## Controls";
    if (!inControls || line.rfind("| ", 0) != 0) continue;
    std::vector<std::string> cells;
    // Dropping the leading "| " lets getline split the rest on '|'; the text after the last '|'
    // becomes one more, empty cell.
    std::stringstream row(line.substr(2));
    for (std::string cell; std::getline(row, cell, '|');) {
      cell.erase(0, cell.find_first_not_of(' '));
      // An all-space cell ends up empty: the first erase removes everything, and npos + 1 wraps to
      // 0.
      cell.erase(cell.find_last_not_of(' ') + 1);
      cells.push_back(cell);
    }
    // Skips the header row, the separator row and rows with fewer than two cells.
    if (cells.size() < 2 || cells[0] == "key" || cells[0].rfind("---", 0) == 0) continue;
    std::vector<std::string> names;
    // The digit row is written as a range and expands to the six key names 1 to 6.
    if (cells[0] == "1 … 6") {
      for (char d = '1'; d <= '6'; ++d) names.emplace_back(1, d);
    } else {
      std::stringstream keys(cells[0]);
      // Other rows may name several keys separated by " / "; the slash tokens are dropped.
      for (std::string name; keys >> name;) {
        if (name != "/") names.push_back(name);
      }
    }
    for (const std::string& name : names) {
      EXPECT_TRUE(documented.emplace(name, cells[1]).second) << name << " is listed twice";
    }
  }
  // Escape is not a table control, because the frame handles it first, so it is checked on its own
  // and then removed.
  EXPECT_EQ(documented["Escape"], "pressed");
  documented.erase("Escape");
  for (const Control& control : kControls) {
    const auto found = documented.find(control.keyName);
    ASSERT_NE(found, documented.end()) << control.keyName << " is not in the README's table";
    EXPECT_EQ(found->second, control.query == KeyQuery::kHeld ? "held" : "pressed")
        << control.keyName;
    documented.erase(found);
  }
  // Whatever is left was documented but matches no control.
  for (const auto& [name, query] : documented) ADD_FAILURE() << name << " is not a control";
}

// A help line that shows a value shows what the keys it names change, and every
// line names the keys of some control.
TEST(ControlsTable, HelpLinesShowWhatTheirKeysChange) {
  // Counts how many controls name each help line, so a line that no control points to is reported
  // at the end.
  std::vector<int> named(kHelpLines.size(), 0);
  for (const Control& control : kControls) {
    if (control.helpLine == kNoHelpLine) continue;
    ASSERT_GE(control.helpLine, 0);
    ASSERT_LT(control.helpLine, static_cast<int>(kHelpLines.size()));
    const HelpLine& line = kHelpLines[static_cast<std::size_t>(control.helpLine)];
    ++named[static_cast<std::size_t>(control.helpLine)];
    // A line that shows no quantity skips this check and only has to name the key.
    if (line.shows != Quantity::kNone) {
      EXPECT_EQ(line.shows, control.quantity) << control.keyName << " on line " << line.text;
    }
    EXPECT_NE(std::string(line.text).find(
                  control.keyName == std::string("Space") ? "SPACE" : control.keyName),
              std::string::npos)
        << "line " << control.helpLine << " does not name " << control.keyName;
  }
  for (std::size_t i = 0; i < named.size(); ++i) EXPECT_GT(named[i], 0) << "help line " << i;
}

}  // namespace
