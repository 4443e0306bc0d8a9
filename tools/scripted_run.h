#pragma once
// What the trace and capture tools share: their argument checks, the key script
// they read, and the scripted frames themselves. Both run the program's frame code
// with a scripted keyboard and a clock that reads 16 ms per frame, so a script
// replays the same frames in either tool.

#include <memory>
#include <string>
#include <vector>

#include "platform/scripted_input.h"
#include "shell/frame_loop.h"
#include "shell/overlay.h"
#include "shell/scene.h"
#include "tools/key_script.h"

// A whole decimal number with nothing after it; false for anything else.
bool parseWholeNumber(const char* text, long long& value);

enum class ScriptLoad { kLoaded, kUnreadable, kMalformed };

// Reads the key script at `path`. Otherwise `error` says why: "cannot read the
// script PATH", or PATH and the malformed line.
ScriptLoad loadKeyScript(const std::string& path, std::vector<KeyEvent>& events,
                         std::string& error);

class ScriptedRun {
 public:
  // Builds the scene with `services`: the capture tool's GL context must be
  // current, because the texture is uploaded here.
  ScriptedRun(const std::vector<KeyEvent>& events, const SceneServices& services);

  // Runs `frame` (from 1, in increasing order) after the script's events for it.
  // False, with nothing run, when Escape ended the run before this frame.
  bool runFrame(long long frame, FrameOutput& output);

  const Scene& scene() const { return *scene_; }
  const Overlay& overlay() const { return overlay_; }

 private:
  // The scene holds the 10000-body pool: keep it off the stack.
  std::unique_ptr<Scene> scene_ = std::make_unique<Scene>();
  LoopState loop_;
  Overlay overlay_;
  ScriptedKeyboard keyboard_;
  ScriptedClock clock_;
  KeyScriptPlayer player_;
};
