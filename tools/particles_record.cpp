// particles-record OUT.script: the particles program itself, with the same
// start-up, question, display and frames, that records the session. When it ends,
// by Escape or by SIGINT, SIGTERM or SIGHUP, it writes OUT.script, a key script
// with what every keyboard query answered and every clock reading
// (tools/key_script.h), and OUT.script.state, the state after the last frame as
// particles-trace prints it. `particles-trace FRAMES OUT.script` then prints the
// same bytes, FRAMES being the frames of the session, which the script's first
// line names.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/program_directory.h"
#include "platform/termination.h"
#include "shell/controls.h"
#include "shell/demo.h"
#include "shell/desktop/main_routine.h"
#include "shell/desktop/startup.h"
#include "tools/session_recorder.h"
#include "tools/state_printer.h"
#include "tools/tool_options.h"

namespace {

constexpr int kWriteError = 1;

constexpr ToolDescription kTool{
    "particles-record",
    "usage: particles-record OUT.script\n"
    "       particles-record --help | --version\n",
    "Runs the particles demo as `particles` does, and records the session. When it\n"
    "ends (Escape, or SIGINT, SIGTERM or SIGHUP) it writes OUT.script, a key script\n"
    "of what every keyboard query answered and every clock reading, and\n"
    "OUT.script.state, the state after the last frame. The script's first line\n"
    "names the frames of the session: particles-trace FRAMES OUT.script prints\n"
    "OUT.script.state again, byte for byte, and particles-capture draws the same\n"
    "frames.\n"};

int usage(const std::string& why) { return usageError(kTool, why); }

// Whether `path` can be written, without making it: an unwritable name is told
// before any window opens, and a session that never starts (Cancel at the
// question) leaves nothing behind. Returns the reason when it cannot.
std::optional<std::string> unwritable(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return std::string("it is a directory");
    if (access(path.c_str(), W_OK) != 0) return std::string(std::strerror(errno));
    return std::nullopt;
  }
  if (errno != ENOENT) return std::string(std::strerror(errno));
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
  if (access(directory.c_str(), W_OK | X_OK) != 0) return std::string(std::strerror(errno));
  return std::nullopt;
}

// "27 Escape, 72 H, 49 1, ...": the codes of the keys the program asks about.
std::string keyLegend() {
  std::string legend = std::to_string(key::kEscape) + " Escape";
  for (const Control& control : kControls)
    legend += ", " + std::to_string(control.key) + " " + control.keyName;
  return legend;
}

std::string stateText(const Demo& demo, long long frames) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&text, &size);
  if (memory == nullptr) return {};
  printState(memory, demo, frames);
  std::fclose(memory);
  std::string state(text, size);
  std::free(text);
  return state;
}

// Writes with `write` into a new file at `path`; returns the reason it failed.
template <typename Write>
std::optional<std::string> writeFile(const std::string& path, Write write) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return "cannot write " + path + ": " + std::strerror(errno);
  errno = 0;
  const bool written = write(file);
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return std::nullopt;
  const int error = !written && writeErrno != 0 ? writeErrno : errno;
  return "writing " + path + " failed" +
         (error != 0 ? std::string(": ") + std::strerror(error) : "");
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = answerStandardOption(kTool, argc, argv)) return *status;
  if (argc != 2) return usage("expected one argument, the script to write");
  const std::string named = argv[1];
  if (named.empty()) return usage("the script's name is empty");
  if (named[0] == '-') return usage("unknown option " + named);

  // Start-up enters the program's directory: the names are taken from where the
  // tool was started before that.
  const std::string scriptPath = absolutePath(named);
  const std::string statePath = scriptPath + ".state";
  for (const std::string& path : {scriptPath, statePath}) {
    if (const auto reason = unwritable(path)) {
      std::fprintf(stderr, "particles-record: cannot write %s: %s\n", path.c_str(),
                   reason->c_str());
      return kWriteError;
    }
  }

  bool ran = false;
  KeyScript script;
  long long frames = 0;
  std::string state;
  std::optional<std::string> unrepeatable;
  const int status = runStartup([&](Keyboard& keyboard, Clock& clock) {
    DisplayFrameOutput display;
    SessionRecorder recorder(keyboard, clock, display);
    runMainRoutine(recorder.keyboard(), recorder.clock(), recorder.output(),
                   [&](const Demo& demo) { state = stateText(demo, recorder.framesCompleted()); });
    ran = true;
    script = recorder.script();
    frames = recorder.framesCompleted();
    unrepeatable = recorder.unrepeatable();
  });
  // Cancel at the question: no session, nothing to write.
  if (!ran) endProgram(status);

  const int signal = terminationSignal();
  const std::string ending =
      signal != 0 ? std::string("SIG") + sigabbrev_np(signal) : std::string("Escape");
  const std::string name = named.substr(named.rfind('/') + 1);
  const std::string header = std::string("particles-record ") + projectVersion() + ": " +
                             std::to_string(frames) + " frames, ended by " + ending +
                             "\nparticles-trace " + std::to_string(frames) + " " + name +
                             " prints " + name + ".state\nkeys: " + keyLegend();
  std::optional<std::string> failure =
      writeFile(scriptPath, [&](std::FILE* f) { return writeKeyScript(f, script, header); });
  const std::optional<std::string> stateFailure = writeFile(statePath, [&](std::FILE* f) {
    return !state.empty() && std::fwrite(state.data(), 1, state.size(), f) == state.size();
  });
  if (!failure) failure = stateFailure;
  if (!failure && unrepeatable) failure = "the script cannot replay the session: " + *unrepeatable;
  if (failure) {
    std::fprintf(stderr, "particles-record: %s\n", failure->c_str());
  } else {
    std::printf("particles-record: %lld frames into %s and %s.state\n", frames, named.c_str(),
                named.c_str());
  }
  std::fflush(stdout);
  // A session ended by a signal ends as killed by it, with its files written.
  endProgram(failure ? kWriteError : status);
}
