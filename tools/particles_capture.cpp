// particles-capture FRAMES [SCRIPT] [--every N] OUTDIR
// particles-capture FRAMES [SCRIPT] --video OUT.mp4|OUT.webm [[--every N] OUTDIR]
// Runs the same frames as particles-trace, drawn as the program draws them but
// into an 800x600 offscreen context. Saves frames N, 2N, ... as
// OUTDIR/frame-NNNNNN.png (frame numbers from 1, as in key scripts; N is 1 unless
// given; OUTDIR is made when missing), and with --video encodes every frame into
// a video at 60 frames per second: H.264 for .mp4, VP9 for .webm. With --video
// the PNG frames are optional, and two words are FRAMES and SCRIPT (without it,
// FRAMES and OUTDIR, as always). A long capture shows its progress on standard
// error when that is a terminal.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/gl/offscreen_gl.h"
#include "platform/png/png_write.h"
#include "platform/program_directory.h"
#include "platform/termination.h"
#include "shell/gl/gl_frame_output.h"
#include "shell/gl/gl_setup.h"
#include "tools/progress_line.h"
#include "tools/scripted_run.h"
#include "tools/tool_options.h"
#include "tools/video_encoder.h"

namespace {

constexpr int kRunError = 1;

constexpr ToolDescription kTool{
    "particles-capture",
    "usage: particles-capture FRAMES [SCRIPT] [--every N] OUTDIR\n"
    "       particles-capture FRAMES [SCRIPT] --video OUT.mp4|OUT.webm [[--every N] OUTDIR]\n"
    "       particles-capture --help | --version\n",
    "Runs the frames particles-trace runs, drawn as the particles demo draws them but\n"
    "into an 800x600 offscreen context. Saves frames N, 2N, ... (N is 1 unless given)\n"
    "as OUTDIR/frame-NNNNNN.png, and with --video encodes every frame into a video\n"
    "at 60 frames per second: H.264 for .mp4, VP9 for .webm.\n"};

int usage(const std::string& why) { return usageError(kTool, why); }

int failure(const std::string& why) {
  std::fprintf(stderr, "particles-capture: %s\n", why.c_str());
  return kRunError;
}

// The video's rate: the program's frames are shown at the display's refresh,
// 60 Hz, so a second of video is a second of the session.
constexpr int kVideoRate = 60;

struct Arguments {
  long long frames = 0;
  long long every = 1;
  bool everyGiven = false;
  std::string script;  // empty: no keys
  std::string outDir;  // empty: no PNG frames (only with a video)
  std::string video;   // empty: no video
};

// Returns the complaint, or nothing when the arguments are fine.
std::optional<std::string> parseArguments(int argc, char** argv, Arguments& args) {
  std::vector<const char*> positional;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--every") == 0) {
      if (i + 1 == argc) return "--every needs a number";
      if (!parseWholeNumber(argv[++i], args.every) || args.every < 1)
        return std::string("--every takes a whole number, 1 or more, not \"") + argv[i] + "\"";
      args.everyGiven = true;
    } else if (std::strcmp(argv[i], "--video") == 0) {
      if (i + 1 == argc) return "--video needs a file name ending in .mp4 or .webm";
      if (!args.video.empty()) return "one --video at a time";
      args.video = argv[++i];
      if (args.video.empty()) return "--video needs a file name ending in .mp4 or .webm";
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return std::string("unknown option ") + argv[i];
    } else {
      positional.push_back(argv[i]);
    }
  }
  // Without a video OUTDIR is the last word, as it always was; with one, the
  // words fill FRAMES, SCRIPT and OUTDIR in turn.
  const bool video = !args.video.empty();
  if (positional.size() < (video ? 1u : 2u) || positional.size() > 3)
    return video ? "expected FRAMES, an optional SCRIPT and an optional OUTDIR"
                 : "expected FRAMES, an optional SCRIPT and OUTDIR (or --video)";
  if (!parseWholeNumber(positional[0], args.frames) || args.frames < 0)
    return std::string("FRAMES must be a whole number, 0 or more, not \"") + positional[0] + "\"";
  if (video && args.frames == 0) return "a video needs FRAMES of 1 or more";
  if (positional.size() == 3 || (video && positional.size() == 2)) args.script = positional[1];
  if (positional.size() == 3 || (!video && positional.size() == 2)) args.outDir = positional.back();
  if (args.everyGiven && args.outDir.empty())
    return "--every chooses the PNG frames saved in OUTDIR, and no OUTDIR is named";
  return std::nullopt;
}

// Creates OUTDIR when it is missing (its parent must exist) and checks that files
// can be made in it. Returns the complaint.
std::optional<std::string> prepareOutDir(const std::string& dir) {
  struct stat info {};
  if (stat(dir.c_str(), &info) != 0) {
    if (errno != ENOENT || mkdir(dir.c_str(), 0777) != 0)
      return "cannot create the output directory " + dir + ": " + std::strerror(errno);
  } else if (!S_ISDIR(info.st_mode)) {
    return "the output directory " + dir + " is not a directory";
  }
  if (access(dir.c_str(), W_OK | X_OK) != 0)
    return "cannot write into the output directory " + dir + ": " + std::strerror(errno);
  return std::nullopt;
}

std::string frameFileName(const std::string& dir, long long frame) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame-%06lld.png", frame);
  return dir + name;
}

// The program's frame output with the presentation replaced: the finished frame is
// read back from the offscreen context when it is one to be saved.
class CaptureOutput : public GlFrameOutput {
 public:
  explicit CaptureOutput(const OffscreenDisplay& display)
      : display_(display), rgb_(static_cast<std::size_t>(display.width()) * display.height() * 3) {}

  void saveNext(bool save) { save_ = save; }
  const std::vector<std::uint8_t>& pixels() const { return rgb_; }

  void present() override {
    if (save_) {
      display_.readFrame(rgb_);
    } else {
      display_.finishFrame();
    }
  }

 private:
  const OffscreenDisplay& display_;
  std::vector<std::uint8_t> rgb_;
  bool save_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = answerStandardOption(kTool, argc, argv)) return *status;
  Arguments args;
  if (const auto complaint = parseArguments(argc, argv, args)) return usage(*complaint);

  KeyScript script;
  if (!args.script.empty()) {
    std::string error;
    if (loadKeyScript(args.script, script, error) != ScriptLoad::kLoaded) return usage(error);
  }
  // The names are taken from where the tool was started, before it enters the
  // program's directory.
  std::string outDir;
  if (!args.outDir.empty()) {
    if (const auto complaint = prepareOutDir(args.outDir)) return usage(*complaint);
    outDir = absolutePath(args.outDir);
  }
  // Ctrl-C stops a long capture after the frame in progress: the unfinished
  // video goes, the PNG frames already saved stay, and the tool ends as killed
  // by the signal. Caught before the video is begun, so that it always goes.
  catchTerminationSignals();
  // Made first, so that a name it cannot take is told before any frame runs. On
  // every way out but a finished video, the encoder removes the file it began.
  std::optional<VideoEncoder> video;
  if (!args.video.empty()) {
    video.emplace();
    if (const auto reason =
            video->open(absolutePath(args.video), kScreenWidth, kScreenHeight, kVideoRate))
      return usage(*reason);
  }

  if (const auto reason = enterProgramDirectory())
    return failure("cannot enter the program's directory: " + *reason);
  OffscreenDisplay display;
  if (const auto reason = display.open(kScreenWidth, kScreenHeight)) return failure(*reason);
  setProjection(kScreenWidth, kScreenHeight);
  initGLState();

  ScriptedRun run(script, glSceneServices());
  CaptureOutput output(display);
  PngRgbWriter writer;
  ProgressLine progress(args.frames);
  for (long long f = 1; f <= args.frames && terminationSignal() == 0; ++f) {
    const bool save = !outDir.empty() && f % args.every == 0;
    output.saveNext(save || video);
    if (!run.runFrame(f, output)) break;
    std::optional<std::string> reason;
    if (save) {
      reason = writer.write(frameFileName(outDir, f), display.width(), display.height(),
                            output.pixels().data());
    }
    if (!reason && video) reason = video->addFrame(output.pixels().data());
    if (reason) {
      progress.end();  // the message starts a line of its own
      return failure(*reason);
    }
    progress.update(f);
  }
  progress.end();
  if (const int signal = terminationSignal()) {
    video.reset();
    endAsKilledBy(signal);
  }
  if (video) {
    if (video->framesAdded() == 0)
      return failure("no frame to encode: the script's Escape ended the run before frame 1");
    if (const auto reason = video->finish()) return failure(*reason);
  }
  return 0;
}
