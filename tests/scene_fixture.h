#pragma once
// A freshly built demo with the scripted keyboard and clock, run frame by frame.

#include <gtest/gtest.h>

#include "platform/random.h"
#include "platform/scripted_input.h"
#include "shell/demo.h"

struct DemoDriver {
  // Building the demo draws no random numbers; its frames start the sequence afresh.
  DemoDriver() { rng::restart(); }

  Demo demo{SceneServices{}};
  Scene& scene = demo.scene();
  LoopState& loop = demo.loop();
  ScriptedKeyboard keyboard;
  ScriptedClock clock;
  FrameOutput noDisplay;
  long long frame = 0;

  // Runs `n` frames into `output`; the clock reads 16 ms per frame.
  void run(int n, FrameOutput& output) {
    for (int i = 0; i < n; ++i) {
      clock.now = static_cast<std::uint32_t>(16 * ++frame);
      ASSERT_TRUE(demo.frame(keyboard, clock, output));
    }
  }
  void run(int n) { run(n, noDisplay); }

  // Holds `code` down for `n` frames, then releases it.
  void hold(int code, int n) {
    keyboard.down(code);
    run(n);
    keyboard.up(code);
  }

  // One press and release before the next frame.
  void tap(int code) {
    keyboard.down(code);
    keyboard.up(code);
    run(1);
  }
};

struct SceneTest : testing::Test, DemoDriver {};
