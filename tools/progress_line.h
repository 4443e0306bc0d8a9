#pragma once
// A progress report for long runs of frames, such as a capture: one line on a
// terminal, "frame 1200 of 6000, 41.7 frames/s, 1:55 left", rewritten in place.
// Nothing at all when the stream is not a terminal: a log or a pipe would
// otherwise fill with carriage returns and stale lines.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// The line's text for `done` frames of `total` after `elapsed` microseconds. The
// rate is the average since the start; the time left assumes it holds, rounded up
// to the second. A rate or time that cannot be known yet shows as "-".
std::string progressText(std::int64_t done, std::int64_t total, std::int64_t elapsed);

class ProgressLine {
 public:
  // Reports on `out` when it is a terminal.
  explicit ProgressLine(std::int64_t total, std::FILE* out = stderr);
  // The same with the decision and the clock (microseconds, steady) given: what
  // the tests use.
  ProgressLine(std::int64_t total, std::FILE* out, bool toTerminal,
               std::function<std::int64_t()> now);
  ~ProgressLine();  // end()
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // `done` frames of the total are finished. The line is rewritten at most every
  // kInterval, and always for the last frame.
  void update(std::int64_t done);

  // Shows the last count if a later one was held back, and ends the line, when a
  // line was shown at all. Later updates show nothing. Call it before writing
  // anything else to the stream, or that text lands on the end of the line.
  void end();

  // Four updates a second read as smooth, and cost the terminal nothing.
  static constexpr std::int64_t kInterval = 250000;  // microseconds

 private:
  void show(std::int64_t done, std::int64_t now);

  std::int64_t total_;
  std::FILE* out_;
  bool toTerminal_;
  std::function<std::int64_t()> now_;
  std::int64_t start_;
  std::int64_t lastShownAt_;
  std::int64_t lastDone_ = 0;
  std::int64_t shownDone_ = -1;  // the count on the line; -1 before the first
  std::size_t shownLength_ = 0;  // of the text on the line, to blank a longer one
  bool ended_ = false;
};
