// particles-trace FRAMES [SCRIPT]: runs the demo's frames without a display, with
// the keys and clock of SCRIPT, and prints the whole state after the last frame.

#include <cstdio>
#include <string>

#include "tools/scripted_run.h"
#include "tools/state_printer.h"
#include "tools/tool_options.h"

namespace {

// Nothing runs and nothing is printed when the command line is only --help or --version.
constexpr ToolDescription kTool{
    "particles-trace",
    "usage: particles-trace FRAMES [SCRIPT]\n"
    "       particles-trace --help | --version\n",
    "Runs FRAMES frames of the particles demo without a display, with the keys and\n"
    "clock readings of the key script SCRIPT (none when not given), and prints the\n"
    "whole state after the last frame: every setting, both attractors, each live\n"
    "particle and the overlay's lines. The same script always prints the same bytes.\n"};

int usage(const std::string& why) { return usageError(kTool, why); }

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = answerStandardOption(kTool, argc, argv)) return *status;
  if (argc < 2 || argc > 3) return usage("expected FRAMES and an optional SCRIPT");
  long long frames = 0;
  if (!parseWholeNumber(argv[1], frames) || frames < 0) {
    return usage("FRAMES must be a whole number, 0 or more");
  }

  KeyScript script;
  if (argc == 3) {
    std::string error;
    // An unreadable script gets the usage text; a malformed one gets only its message, and both
    // end with a usage error.
    switch (loadKeyScript(argv[2], script, error)) {
      case ScriptLoad::kLoaded:
        break;
      case ScriptLoad::kUnreadable:
        return usage(error);
      case ScriptLoad::kMalformed:
        std::fprintf(stderr, "particles-trace: %s\n", error.c_str());
        return kUsageError;
    }
  }

  // Default scene services and a plain FrameOutput: no display is opened and nothing is shown.
  ScriptedRun run(script, SceneServices{});
  FrameOutput noDisplay;
  long long completed = 0;
  // `completed` counts the frames actually run: with FRAMES 100 and Escape in frame 40,
  // runFrame(41) returns false, so the state printed is the one after frame 40.
  for (long long f = 1; f <= frames; ++f) {
    if (!run.runFrame(f, noDisplay)) break;
    completed = f;
  }
  // The status is 1 when printing the state fails.
  return printState(stdout, run.demo(), completed) ? 0 : 1;
}
