// particles-trace FRAMES [SCRIPT]: runs the demo's frames without a display, with
// the keys and clock of SCRIPT, and prints the whole state after the last frame.

#include <cstdio>
#include <string>

#include "tools/scripted_run.h"
#include "tools/state_printer.h"

namespace {

constexpr int kUsageError = 2;

int usage(const char* why) {
  std::fprintf(stderr, "particles-trace: %s\nusage: particles-trace FRAMES [SCRIPT]\n", why);
  return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return usage("expected FRAMES and an optional SCRIPT");
  long long frames = 0;
  if (!parseWholeNumber(argv[1], frames) || frames < 0) {
    return usage("FRAMES must be a whole number, 0 or more");
  }

  KeyScript script;
  if (argc == 3) {
    std::string error;
    switch (loadKeyScript(argv[2], script, error)) {
      case ScriptLoad::kLoaded:
        break;
      case ScriptLoad::kUnreadable:
        return usage(error.c_str());
      case ScriptLoad::kMalformed:
        std::fprintf(stderr, "particles-trace: %s\n", error.c_str());
        return kUsageError;
    }
  }

  ScriptedRun run(script, SceneServices{});
  FrameOutput noDisplay;
  long long completed = 0;
  for (long long f = 1; f <= frames; ++f) {
    if (!run.runFrame(f, noDisplay)) break;
    completed = f;
  }
  return printState(stdout, run.demo(), completed) ? 0 : 1;
}
