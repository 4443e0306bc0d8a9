#pragma once
// The demo's frames driven by a key script, as the trace and capture tools run
// them: key events through a scripted keyboard, or a recording's answers given
// back as they were, and the script's clock (16 ms a frame where it records no
// readings), so a script replays the same frames in either tool.

#include "platform/scripted_input.h"
#include "shell/demo.h"
#include "tools/key_script.h"

class ScriptedRun {
 public:
  // Builds the demo with `services`: the capture tool's GL context must be
  // current, because the texture is uploaded here. The script is read as the
  // frames run: it must outlive the run.
  ScriptedRun(const KeyScript& script, const SceneServices& services);

  // Runs `frame` (from 1, in increasing order) after the script's events for it.
  // False, with nothing run, when Escape ended the run before this frame.
  bool runFrame(long long frame, FrameOutput& output);

  const Demo& demo() const { return demo_; }

 private:
  Demo demo_;
  bool answers_;  // the script records answers rather than events
  ScriptedKeyboard keyboard_;
  KeyScriptPlayer player_;
  AnsweringKeyboard answering_;
  ScriptClock clock_;
};
