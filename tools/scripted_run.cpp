/*
 * Replays a key script one frame at a time, feeding the demo either recorded answers or replayed
 * key events, along with the script's clock.
 */
#include "tools/scripted_run.h"

ScriptedRun::ScriptedRun(const KeyScript& script, const SceneServices& services)
    : demo_(services),
      answers_(script.recordsAnswers()),
      player_(script.events),
      answering_(script),
      clock_(script.clock) {}

bool ScriptedRun::runFrame(long long frame, FrameOutput& output) {
  clock_.startFrame(frame);
  // The clock starts each frame before the keys are set.
  if (answers_) {
    answering_.startFrame(frame);
    return demo_.frame(answering_, clock_, output);
  }
  player_.apply(frame, keyboard_);
  return demo_.frame(keyboard_, clock_, output);
}
