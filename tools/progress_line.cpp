/*
 * Builds and draws a progress line that each show rewrites in place. update records every count
 * but draws only on a terminal, at most once per kInterval of the injected microsecond clock, and
 * always on the last frame. end draws a count that was held back, then closes the line with a
 * newline, only once, and is also run by the destructor.
 */
#include "tools/progress_line.h"

#include <unistd.h>

#include "tools/frame_timing.h"

std::string progressText(std::int64_t done, std::int64_t total, std::int64_t elapsed) {
  char rate[32] = "-";
  char left[32] = "-";
  // For example, 1200 of 6000 after 28,800,000 µs is 41.7 frames/s; the 4800 left take 115,200,000
  // µs, which rounds up to 116 s, "1:56".
  if (elapsed > 0 && done > 0) {
    const double perSecond = static_cast<double>(done) * 1e6 / static_cast<double>(elapsed);
    std::snprintf(rate, sizeof rate, "%.1f", perSecond);
    // In whole microseconds, rounded up: "0:00 left" only when nothing is.
    const std::int64_t remaining = total > done ? total - done : 0;
    // Computed in long double, so the product of `remaining` and `elapsed` cannot wrap the way an
    // int64 product could.
    const long double microseconds = static_cast<long double>(remaining) * elapsed / done;
    const std::int64_t seconds = static_cast<std::int64_t>((microseconds + 999999.0L) / 1e6L);
    std::snprintf(left, sizeof left, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  } else if (done >= total) {
    std::snprintf(left, sizeof left, "0:00");
  }
  char line[128];
  std::snprintf(line, sizeof line, "frame %lld of %lld, %s frames/s, %s left",
                static_cast<long long>(done), static_cast<long long>(total), rate, left);
  return line;
}

ProgressLine::ProgressLine(std::int64_t total, std::FILE* out)
    : ProgressLine(total, out, isatty(fileno(out)) == 1, steadyMicroseconds) {}

ProgressLine::ProgressLine(std::int64_t total, std::FILE* out, bool toTerminal,
                           std::function<std::int64_t()> now)
    : total_(total), out_(out), toTerminal_(toTerminal), now_(std::move(now)) {
  start_ = now_();
  lastShownAt_ = start_;
}

ProgressLine::~ProgressLine() { end(); }

void ProgressLine::update(std::int64_t done) {
  lastDone_ = done;
  // The count is kept even when it is not drawn, so end() can show it.
  if (!toTerminal_ || ended_) return;
  const std::int64_t now = now_();
  if (done >= total_ || now - lastShownAt_ >= kInterval) show(done, now);
}

void ProgressLine::end() {
  if (ended_) return;
  ended_ = true;
  // No newline when no line was ever drawn, so the stream gets nothing at all.
  if (!toTerminal_ || shownDone_ < 0) return;
  if (lastDone_ != shownDone_) show(lastDone_, now_());
  std::fputc('\n', out_);
  std::fflush(out_);
}

void ProgressLine::show(std::int64_t done, std::int64_t now) {
  const std::string text = progressText(done, total_, now - start_);
  // The carriage return goes back over the old line; spaces blank what is left of
  // a longer one.
  const std::size_t blanks = shownLength_ > text.size() ? shownLength_ - text.size() : 0;
  // "%*s" with an empty string prints exactly `blanks` spaces.
  std::fprintf(out_, "\r%s%*s", text.c_str(), static_cast<int>(blanks), "");
  std::fflush(out_);
  shownLength_ = text.size();
  shownDone_ = done;
  lastShownAt_ = now;
}
