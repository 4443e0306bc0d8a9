// particles-capture FRAMES [SCRIPT] [--every N] OUTDIR: runs the same frames as
// particles-trace, drawn as the program draws them but into an 800x600 offscreen
// context, and saves frames N, 2N, ... as OUTDIR/frame-NNNNNN.png (frame numbers
// from 1, as in key scripts; N is 1 unless given). OUTDIR is made when missing.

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
#include "shell/gl/gl_frame_output.h"
#include "shell/gl/gl_setup.h"
#include "tools/scripted_run.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kRunError = 1;

int usage(const std::string& why) {
  std::fprintf(stderr,
               "particles-capture: %s\n"
               "usage: particles-capture FRAMES [SCRIPT] [--every N] OUTDIR\n",
               why.c_str());
  return kUsageError;
}

int failure(const std::string& why) {
  std::fprintf(stderr, "particles-capture: %s\n", why.c_str());
  return kRunError;
}

struct Arguments {
  long long frames = 0;
  long long every = 1;
  std::string script;  // empty: no keys
  std::string outDir;
};

// Returns the complaint, or nothing when the arguments are fine.
std::optional<std::string> parseArguments(int argc, char** argv, Arguments& args) {
  std::vector<const char*> positional;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--every") == 0) {
      if (i + 1 == argc) return "--every needs a number";
      if (!parseWholeNumber(argv[++i], args.every) || args.every < 1)
        return std::string("--every takes a whole number, 1 or more, not \"") + argv[i] + "\"";
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return std::string("unknown option ") + argv[i];
    } else {
      positional.push_back(argv[i]);
    }
  }
  if (positional.size() < 2 || positional.size() > 3)
    return "expected FRAMES, an optional SCRIPT and OUTDIR";
  if (!parseWholeNumber(positional[0], args.frames) || args.frames < 0)
    return std::string("FRAMES must be a whole number, 0 or more, not \"") + positional[0] + "\"";
  if (positional.size() == 3) args.script = positional[1];
  args.outDir = positional.back();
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
  Arguments args;
  if (const auto complaint = parseArguments(argc, argv, args)) return usage(*complaint);

  KeyScript script;
  if (!args.script.empty()) {
    std::string error;
    if (loadKeyScript(args.script, script, error) != ScriptLoad::kLoaded) return usage(error);
  }
  if (const auto complaint = prepareOutDir(args.outDir)) return usage(*complaint);
  const std::string outDir = absolutePath(args.outDir);

  if (const auto reason = enterProgramDirectory())
    return failure("cannot enter the program's directory: " + *reason);
  OffscreenDisplay display;
  if (const auto reason = display.open(kScreenWidth, kScreenHeight)) return failure(*reason);
  setProjection(kScreenWidth, kScreenHeight);
  initGLState();

  ScriptedRun run(script, glSceneServices());
  CaptureOutput output(display);
  PngRgbWriter writer;
  for (long long f = 1; f <= args.frames; ++f) {
    const bool save = f % args.every == 0;
    output.saveNext(save);
    if (!run.runFrame(f, output)) break;
    if (!save) continue;
    if (const auto reason = writer.write(frameFileName(outDir, f), display.width(),
                                         display.height(), output.pixels().data()))
      return failure(*reason);
  }
  return 0;
}
