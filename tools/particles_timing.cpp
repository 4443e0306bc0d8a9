// particles-timing [CSV]: the particles program itself, with the same start-up,
// question, display and frames, that times every frame. At Escape it writes one
// line per frame to CSV (particles-timing.csv in the directory it was started
// from, when not given), prints a summary line on standard output, and has
// gnuplot draw the frame times into a picture beside the CSV (particles-timing.png).
// Without gnuplot it says so on standard error; the CSV is there all the same.

#include <GL/gl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/program_directory.h"
#include "platform/sdl/display.h"
#include "shell/desktop/main_routine.h"
#include "shell/desktop/startup.h"
#include "tools/frame_timing.h"
#include "tools/timing_plot.h"
#include "tools/tool_options.h"

namespace {

constexpr const char* kDefaultCsv = "particles-timing.csv";

// GL queues the drawing and runs most of it inside the buffer swap. Waiting for it
// after each step charges every step with its own work, at the price of the
// overlap between the program and the GL that a frame would otherwise have.
class FinishingFrameOutput : public DisplayFrameOutput {
 public:
  void beginFrame() override {
    DisplayFrameOutput::beginFrame();
    glFinish();
  }
  void drawParticles(ParticleSystem& system) override {
    DisplayFrameOutput::drawParticles(system);
    glFinish();
  }
  void drawOverlay(const std::vector<OverlayLine>& lines) override {
    DisplayFrameOutput::drawOverlay(lines);
    glFinish();
  }
};

constexpr ToolDescription kTool{
    "particles-timing",
    "usage: particles-timing [CSV]\n"
    "       particles-timing --help | --version\n",
    "Runs the particles demo as `particles` does, with every frame timed. At Escape\n"
    "it writes one line per frame to CSV (particles-timing.csv when not given),\n"
    "prints a summary of the frame times, and has gnuplot draw them beside the CSV\n"
    "(particles-timing.png).\n"};

int usage(const std::string& why) { return usageError(kTool, why); }

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = answerStandardOption(kTool, argc, argv)) return *status;
  if (argc > 2) return usage("expected at most one argument, the CSV file");
  const std::string path = argc == 2 ? argv[1] : kDefaultCsv;
  if (path.empty() || (path[0] == '-' && path.size() > 1)) return usage("no options: " + path);

  // Opened before start-up, which enters the program's directory: a relative name
  // is taken from where the tool was started, and a file that cannot be written
  // is reported before any window opens.
  std::FILE* csv = std::fopen(path.c_str(), "w");
  if (csv == nullptr) return usage("cannot write " + path + ": " + std::strerror(errno));
  // gnuplot is handed the name after start-up has changed the directory.
  const std::string csvPath = absolutePath(path);

  std::vector<FrameTime> frames;
  frames.reserve(kReservedFrames);
  bool ranFrames = false;
  const int status = runStartup([&](Keyboard& keyboard, Clock& clock) {
    FinishingFrameOutput display;
    TimedFrameOutput timed(display, frames);
    runMainRoutine(keyboard, clock, timed);
    ranFrames = true;
  });

  const bool written = writeTimingCsv(csv, frames);
  const bool closed = std::fclose(csv) == 0;
  if (!written || !closed) {
    std::fprintf(stderr, "particles-timing: writing %s failed\n", path.c_str());
    return 1;
  }
  bool plotFailed = false;
  if (ranFrames) {
    const int refreshRate = displayRefreshRate();
    std::printf("%s\n", summaryLine(summarize(frames, refreshRate)).c_str());
    std::fflush(stdout);
    if (!frames.empty()) {
      // Missing gnuplot is told, and is no failure of the run: the CSV holds it all.
      const PlotResult plot = drawTimingPlot(csvPath, refreshRate);
      if (plot.status != PlotStatus::kDrawn)
        std::fprintf(stderr, "particles-timing: %s\n", plot.message.c_str());
      plotFailed = plot.status == PlotStatus::kFailed;
    }
  }
  // A run ended by a signal keeps its frames, and then ends as killed by it.
  endProgram(plotFailed ? 1 : status);
}
