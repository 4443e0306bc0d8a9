#include "tools/scripted_run.h"

ScriptedRun::ScriptedRun(const std::vector<KeyEvent>& events, const SceneServices& services)
    : demo_(services), player_(events) {}

bool ScriptedRun::runFrame(long long frame, FrameOutput& output) {
  player_.apply(frame, keyboard_);
  // A steady 16 ms per frame: the shown frame rate then settles the same way in
  // every replay, whatever the machine's speed.
  clock_.now = static_cast<std::uint32_t>(16 * frame);
  return demo_.frame(keyboard_, clock_, output);
}
