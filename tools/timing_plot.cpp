#include "tools/timing_plot.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>
#include <vector>

#include "tools/frame_timing.h"

namespace {

// The phases bottom up, as a frame runs them, with their columns in the CSV
// (kTimingCsvHeader: frame, then the five phases, then the whole frame) and colours
// that stay apart for readers who do not tell red from green.
struct Phase {
  const char* title;
  int column;
  const char* colour;
};
constexpr Phase kPhases[] = {{"controls", 2, "#9e9e9e"},
                             {"update", 3, "#4e79a7"},
                             {"draw", 4, "#f28e2b"},
                             {"text", 5, "#76b7b2"},
                             {"present", 6, "#b07aa1"}};
constexpr int kFrameColumn = 7;

constexpr const char* kInstallHint =
    "cannot draw the plot: gnuplot is not installed (apt-get install gnuplot-nox)";

// A gnuplot string in single quotes, where nothing is special but the quote
// itself, written twice.
std::string gnuplotString(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// The first executable file named gnuplot in PATH's directories, as the shell
// would find it; empty when there is none. An empty entry is the current
// directory; an unset PATH is the system's default.
std::string findGnuplot() {
  std::string path;
  if (const char* value = std::getenv("PATH")) {
    path = value;
  } else {
    std::vector<char> fallback(confstr(_CS_PATH, nullptr, 0) + 1);
    confstr(_CS_PATH, fallback.data(), fallback.size());
    path = fallback.data();
  }
  for (std::size_t start = 0;;) {
    const std::size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon == std::string::npos ? colon : colon - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/gnuplot";
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (colon == std::string::npos) return {};
    start = colon + 1;
  }
}

// Writes all of `text` to `fd`, false when it could not. A gnuplot that ended
// early has closed its end of the pipe: the write then fails with EPIPE, and the
// SIGPIPE that would end this program is held off and dropped instead.
bool writeAll(int fd, const std::string& text) {
  sigset_t pipeSignal, previous, pending;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  bool written = true;
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      written = false;
      break;
    }
    at += static_cast<std::size_t>(n);
  }
  if (!written && errno == EPIPE && !alreadyPending) {
    const timespec none{};
    sigtimedwait(&pipeSignal, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

std::string readAll(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

// gnuplot says what went wrong over a few lines (the command, a caret under the
// fault, then '"<stdin>" line 14: the reason'); the reason is the last of them.
std::string lastLine(const std::string& text) {
  std::size_t end = text.find_last_not_of(" \t\r\n");
  if (end == std::string::npos) return {};
  const std::size_t start = text.find_last_of('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end + 1 - (start == std::string::npos ? 0 : start + 1));
}

// gnuplot draws empty axes for a file with no numbers in it and takes any
// columns for the ones it is told, so the file is checked first: the timing
// tool's header, then at least one frame. Only those two lines are read.
std::optional<std::string> checkCsv(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return "cannot read " + path + ": " + std::strerror(errno);
  char header[128] = "";
  char frame[128] = "";
  const bool hasHeader = std::fgets(header, sizeof header, file) != nullptr;
  const bool hasFrame = hasHeader && std::fgets(frame, sizeof frame, file) != nullptr;
  std::fclose(file);
  std::string first = header;
  while (!first.empty() && (first.back() == '\n' || first.back() == '\r')) first.pop_back();
  if (first != kTimingCsvHeader)
    return path + " is not a timing CSV: its first line is not " + kTimingCsvHeader;
  if (!hasFrame) return path + " has no frames";
  return std::nullopt;
}

PlotResult failed(const std::string& message) {
  PlotResult result;
  result.status = PlotStatus::kFailed;
  result.message = message;
  return result;
}

}  // namespace

std::string plotPathFor(const std::string& csvPath) {
  const std::string ending = ".csv";
  const bool csv = csvPath.size() > ending.size() &&
                   csvPath.compare(csvPath.size() - ending.size(), ending.size(), ending) == 0;
  return (csv ? csvPath.substr(0, csvPath.size() - ending.size()) : csvPath) + ".png";
}

std::string timingPlotScript(const std::string& csvPath, const std::string& pngPath,
                             int refreshRate) {
  const double interval = refreshRate > 0 ? 1000.0 / refreshRate : 0.0;  // milliseconds
  const std::size_t slash = csvPath.find_last_of('/');
  const std::string name = slash == std::string::npos ? csvPath : csvPath.substr(slash + 1);
  char number[64];
  const auto fixed = [&number](const char* format, double value) {
    std::snprintf(number, sizeof number, format, value);
    return std::string(number);
  };

  std::string script;
  const auto line = [&script](const std::string& text) { script += text + "\n"; };
  // Cairo's PNG: antialiased lines and text. noenhanced keeps the underscores of
  // file names from turning into subscripts.
  line("set terminal pngcairo size 1280,720 font 'sans,11' noenhanced");
  line("set output " + gnuplotString(pngPath));
  line("set datafile separator ','");
  line("csv = " + gnuplotString(csvPath));
  line("set title " + gnuplotString("Time of each frame by phase: " + name));
  line("set xlabel 'frame'");
  line("set ylabel 'milliseconds'");
  // The scale follows the frames but stops at four refresh intervals (100 ms
  // without a rate): one slow start-up frame would otherwise squash every other
  // frame into a thin band. Longer frames run off the top.
  line("set yrange [0 : * < " + fixed("%.3f", interval > 0 ? 4 * interval : 100.0) + "]");
  line("set autoscale xfix");
  line("set grid ytics lc rgb '#d0d0d0'");
  line("set key outside right top vertical Left reverse samplen 2");
  line("set style fill solid 1.0 noborder");
  line("set style textbox opaque noborder");
  if (interval > 0) {
    line("set label " +
         gnuplotString(fixed("%.1f ms", interval) + " (" + std::to_string(refreshRate) + " Hz)") +
         " at graph 0.995, first " + fixed("%.4f", interval) +
         " right offset 0,0.8 boxed front textcolor rgb '#d62728'");
  }

  // Stacked: each phase is filled from the axis up to the sum of itself and the
  // phases below it, drawn from the top of the stack down so each lower band
  // covers the one above it where they overlap. The legend then lists the phases
  // top down, in the order they lie on the page.
  std::string plot = "plot";
  const std::size_t count = std::size(kPhases);
  for (std::size_t top = count; top-- > 0;) {
    std::string sum;
    for (std::size_t i = 0; i <= top; ++i)
      sum += (i == 0 ? "$" : "+$") + std::to_string(kPhases[i].column);
    plot += std::string(top + 1 == count ? " " : ", \\\n     ") + "csv skip 1 using 1:((" + sum +
            ")/1000.0) with filledcurves x1 lc rgb '" + kPhases[top].colour + "' title '" +
            kPhases[top].title + "'";
  }
  // The whole frame is more than its parts: the time between the measured
  // stretches shows as the gap above the stack.
  plot += ", \\\n     csv skip 1 using 1:($" + std::to_string(kFrameColumn) +
          "/1000.0) with lines lw 1 lc rgb 'black' title 'whole frame'";
  if (interval > 0) {
    plot += ", \\\n     " + fixed("%.4f", interval) +
            " with lines dt 2 lw 2 lc rgb '#d62728' title " +
            gnuplotString("refresh interval " + fixed("%.1f ms", interval));
  }
  line(plot);
  return script;
}

PlotResult drawTimingPlot(const std::string& csvPath, int refreshRate) {
  // A line break would end a gnuplot command in the middle of the name.
  if (csvPath.find('\n') != std::string::npos)
    return failed("cannot draw the plot: the file name has a line break in it");
  if (const auto reason = checkCsv(csvPath)) return failed("cannot draw the plot: " + *reason);
  // A picture left from an earlier run must not pass for one of this CSV, drawn
  // or not.
  const std::string picture = plotPathFor(csvPath);
  unlink(picture.c_str());
  const std::string gnuplot = findGnuplot();
  if (gnuplot.empty()) {
    PlotResult result;
    result.status = PlotStatus::kNoGnuplot;
    result.message = kInstallHint;
    return result;
  }

  // Close-on-exec everywhere: gnuplot gets the two ends it needs, as its standard
  // input and error, and holds no other, so it sees the end of its input.
  int input[2], errors[2];
  if (pipe2(input, O_CLOEXEC) != 0)
    return failed(std::string("cannot run gnuplot: ") + std::strerror(errno));
  if (pipe2(errors, O_CLOEXEC) != 0) {
    const int error = errno;
    close(input[0]);
    close(input[1]);
    return failed(std::string("cannot run gnuplot: ") + std::strerror(error));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char* const argv[] = {const_cast<char*>("gnuplot"), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, gnuplot.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(errors[1]);
  if (spawned != 0) {
    close(input[1]);
    close(errors[0]);
    return failed("cannot run " + gnuplot + ": " + std::strerror(spawned));
  }

  // The script is far smaller than a pipe holds, so this write never waits for
  // gnuplot, which may meanwhile fill its error pipe without a deadlock.
  writeAll(input[1], timingPlotScript(csvPath, picture, refreshRate));
  close(input[1]);
  const std::string said = readAll(errors[0]);
  close(errors[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  PlotResult result;
  result.picture = picture;
  struct stat info {};
  const bool written = stat(picture.c_str(), &info) == 0 && info.st_size > 0;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && written) {
    result.status = PlotStatus::kDrawn;
    return result;
  }
  std::string how;
  if (WIFSIGNALED(status)) {
    how = std::string("gnuplot was ended by signal ") + std::to_string(WTERMSIG(status));
  } else if (WEXITSTATUS(status) != 0) {
    how = "gnuplot failed with status " + std::to_string(WEXITSTATUS(status));
  } else {
    how = "gnuplot wrote no picture";
  }
  const std::string reason = lastLine(said);
  return failed("cannot draw the plot " + picture + ": " + how +
                (reason.empty() ? "" : ": " + reason));
}
