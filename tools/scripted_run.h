#pragma once
// The demo's frames driven by a key script, as the trace and capture tools run
// them: a scripted keyboard and a clock that reads 16 ms per frame, so a script
// replays the same frames in either tool.

#include <vector>

#include "platform/scripted_input.h"
#include "shell/demo.h"
#include "tools/key_script.h"

class ScriptedRun {
 public:
  // Builds the demo with `services`: the capture tool's GL context must be
  // current, because the texture is uploaded here.
  ScriptedRun(const std::vector<KeyEvent>& events, const SceneServices& services);

  // Runs `frame` (from 1, in increasing order) after the script's events for it.
  // False, with nothing run, when Escape ended the run before this frame.
  bool runFrame(long long frame, FrameOutput& output);

  const Demo& demo() const { return demo_; }

 private:
  Demo demo_;
  ScriptedKeyboard keyboard_;
  ScriptedClock clock_;
  KeyScriptPlayer player_;
};
