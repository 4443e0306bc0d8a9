// The progress line's text, how often it is rewritten, that it stays silent off a
// terminal, and what a real terminal receives.

#include "tools/progress_line.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(ProgressText, ShowsCountRateAndTimeLeft) {
  struct Case {
    std::int64_t done, total, elapsed;  // elapsed in microseconds
    const char* text;
  };
  const Case cases[] = {
      {13, 600, 260000, "frame 13 of 600, 50.0 frames/s, 0:12 left"},  // 11.74 s, rounded up
      {600, 600, 12000000, "frame 600 of 600, 50.0 frames/s, 0:00 left"},
      {120, 6000, 2880000, "frame 120 of 6000, 41.7 frames/s, 2:22 left"},  // 141.12 s
      {10, 100000, 1000000, "frame 10 of 100000, 10.0 frames/s, 166:39 left"},
      {599, 600, 11980000, "frame 599 of 600, 50.0 frames/s, 0:01 left"},  // 0.02 s is not 0
      {0, 600, 500000, "frame 0 of 600, - frames/s, - left"},              // no rate yet
      {5, 600, 0, "frame 5 of 600, - frames/s, - left"},
      {0, 0, 0, "frame 0 of 0, - frames/s, 0:00 left"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progressText(c.done, c.total, c.elapsed), c.text)
        << c.done << " of " << c.total << " after " << c.elapsed << " us";
  }
}

// What a progress line wrote into memory, on a clock the test moves.
struct Recorded {
  std::int64_t now = 1000000000;
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);

  ~Recorded() {
    if (out != nullptr) std::fclose(out);
    std::free(text);
  }
  std::string written() {
    std::fflush(out);
    return std::string(text, size);
  }
};

// The lines in the order shown: the pieces between carriage returns.
std::vector<std::string> shownLines(const std::string& written) {
  std::vector<std::string> lines;
  for (std::size_t at = written.find('\r'); at != std::string::npos;) {
    const std::size_t next = written.find('\r', at + 1);
    lines.push_back(written.substr(at + 1, next == std::string::npos ? next : next - at - 1));
    at = next;
  }
  return lines;
}

TEST(ProgressLine, RewritesItsLineAFewTimesASecond) {
  Recorded r;
  {
    ProgressLine progress(600, r.out, true, [&r] { return r.now; });
    for (int frame = 1; frame <= 600; ++frame) {
      r.now += 20000;  // 50 frames a second
      progress.update(frame);
    }
  }
  const std::string written = r.written();
  const std::vector<std::string> lines = shownLines(written);
  // Twelve seconds: one line every 13 frames (260 ms), and the last frame's.
  ASSERT_EQ(lines.size(), 600u / 13 + 1);
  EXPECT_EQ(lines.front(), "frame 13 of 600, 50.0 frames/s, 0:12 left");
  EXPECT_EQ(lines[1], "frame 26 of 600, 50.0 frames/s, 0:12 left");
  EXPECT_EQ(lines.back(), "frame 600 of 600, 50.0 frames/s, 0:00 left\n");
  EXPECT_EQ(written.find('\n'), written.size() - 1) << "one line, ended once";
}

TEST(ProgressLine, BlanksWhatALongerLineLeft) {
  Recorded r;
  ProgressLine progress(100000, r.out, true, [&r] { return r.now; });
  r.now += 1000000;
  progress.update(10);  // "frame 10 of 100000, 10.0 frames/s, 166:39 left"
  r.now += 9000000;
  progress.update(99999);  // "frame 99999 of 100000, 9999.9 frames/s, 0:01 left"
  r.now += 1000000;
  progress.update(100);  // counts need not grow; the text is shorter than both
  progress.end();
  const std::vector<std::string> lines = shownLines(r.written());
  ASSERT_EQ(lines.size(), 3u);
  const std::string last = "frame 100 of 100000, 9.1 frames/s, 183:09 left";
  EXPECT_EQ(lines[2], last + std::string(lines[1].size() - last.size(), ' ') + "\n");
}

TEST(ProgressLine, EndShowsTheLastCountHeldBack) {
  Recorded r;
  ProgressLine progress(600, r.out, true, [&r] { return r.now; });
  r.now += 300000;
  progress.update(15);
  r.now += 100000;
  progress.update(20);  // too soon after the last line: held back
  EXPECT_EQ(shownLines(r.written()).size(), 1u);
  progress.end();
  progress.update(30);  // after the end: nothing
  progress.end();
  EXPECT_EQ(shownLines(r.written()),
            (std::vector<std::string>{"frame 15 of 600, 50.0 frames/s, 0:12 left",
                                      "frame 20 of 600, 50.0 frames/s, 0:12 left\n"}));
}

TEST(ProgressLine, SaysNothingOffATerminal) {
  // A short run that never shows a line on a terminal either: no empty line.
  Recorded quick;
  {
    ProgressLine progress(600, quick.out, true, [&quick] { return quick.now; });
    progress.update(3);
  }
  EXPECT_EQ(quick.written(), "");
  // A whole run told it is not on a terminal, and a file found not to be one.
  Recorded r;
  {
    ProgressLine progress(600, r.out, false, [&r] { return r.now; });
    for (int frame = 1; frame <= 600; ++frame) {
      r.now += 20000;
      progress.update(frame);
    }
  }
  EXPECT_EQ(r.written(), "");
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    ProgressLine progress(2, file);
    progress.update(1);
    progress.update(2);
  }
  EXPECT_EQ(std::ftell(file), 0L);
  std::fclose(file);
}

TEST(ProgressLine, ATerminalGetsTheLine) {
  int controller = -1, terminal = -1;
  ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
  // Raw: the bytes arrive as written, with no newline turned into "\r\n".
  termios mode{};
  tcgetattr(terminal, &mode);
  cfmakeraw(&mode);
  tcsetattr(terminal, TCSANOW, &mode);
  std::FILE* out = fdopen(terminal, "w");
  ASSERT_NE(out, nullptr);
  {
    ProgressLine progress(3, out);  // decides for itself, on the real clock
    progress.update(1);
    progress.update(2);
    progress.update(3);  // the last frame is always shown
  }
  std::fclose(out);
  std::string received;
  char chunk[256];
  for (ssize_t n; (n = read(controller, chunk, sizeof chunk)) > 0;) received.append(chunk, n);
  close(controller);
  // A stalled machine may show a count before the last; the last line is the same.
  const std::vector<std::string> lines = shownLines(received);
  ASSERT_FALSE(lines.empty()) << received;
  EXPECT_EQ(lines.back().rfind("frame 3 of 3, ", 0), 0u) << received;
  EXPECT_EQ(lines.back().substr(lines.back().size() - 10), "0:00 left\n") << received;
  EXPECT_EQ(received.find('\n'), received.size() - 1) << received;
}

}  // namespace
