/*
 * Measures the program's frames by wrapping another FrameOutput. Each hook reads the injected
 * clock around its forwarding to the inner output, and present turns those timestamps into one
 * FrameTime appended to the caller's vector. The spans assume the hooks come in the order
 * beginFrame, drawParticles, beginText, drawOverlay, present within each frame. summarize sorts
 * the frame totals to get the nearest-rank median, the 99th percentile and the worst frame, and
 * counts the frames that missed a refresh. summaryLine formats that summary, and writeTimingCsv
 * writes one CSV row per frame.
 */
#include "tools/frame_timing.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>

// steady_clock never goes back, so differences between two readings are never negative because of
// clock adjustments.
std::int64_t steadyMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The clock is a parameter, so any source of int64 microseconds can drive the timing
// deterministically.
TimedFrameOutput::TimedFrameOutput(FrameOutput& inner, std::vector<FrameTime>& frames,
                                   std::function<std::int64_t()> now)
    : inner_(inner), frames_(frames), now_(std::move(now)) {}

// On the first frame, previousPresentEnd_ is set to this start. That frame's controls is then 0,
// and its total is measured from beginFrame.
void TimedFrameOutput::beginFrame() {
  frameStart_ = now_();
  if (!started_) previousPresentEnd_ = frameStart_;
  started_ = true;
  inner_.beginFrame();
}

void TimedFrameOutput::drawParticles(ParticleSystem& system) {
  drawStart_ = now_();
  inner_.drawParticles(system);
  drawEnd_ = now_();
}

void TimedFrameOutput::beginText() {
  textStart_ = now_();
  inner_.beginText();
}

// textEnd_ is read after the inner overlay has drawn, so text covers everything from beginText
// through drawOverlay.
void TimedFrameOutput::drawOverlay(const std::vector<OverlayLine>& lines) {
  inner_.drawOverlay(lines);
  textEnd_ = now_();
}

// Besides recording the frame, this updates previousPresentEnd_. The next frame's controls and
// total are measured from it.
void TimedFrameOutput::present() {
  const std::int64_t presentStart = now_();
  inner_.present();
  const std::int64_t presentEnd = now_();
  // Every stretch is under a frame, far below 2^32 microseconds.
  const auto span = [](std::int64_t from, std::int64_t to) {
    return static_cast<std::uint32_t>(to - from);
  };
  FrameTime frame;
  frame.controls = span(previousPresentEnd_, frameStart_);
  frame.update = span(frameStart_, drawStart_);
  frame.draw = span(drawStart_, drawEnd_);
  frame.text = span(textStart_, textEnd_);
  frame.present = span(presentStart, presentEnd);
  // Total starts at the previous present's end, so it includes controls. For example, a previous
  // end at 1000 and this end at 17667 give 16667.
  frame.total = span(previousPresentEnd_, presentEnd);
  frames_.push_back(frame);
  previousPresentEnd_ = presentEnd;
}

// For an empty vector, only frames (0) and refreshRate are set; all times and missed stay 0.
TimingSummary summarize(const std::vector<FrameTime>& frames, int refreshRate) {
  TimingSummary summary;
  summary.frames = frames.size();
  summary.refreshRate = refreshRate;
  if (frames.empty()) return summary;
  std::vector<std::uint32_t> totals;
  totals.reserve(frames.size());
  for (const FrameTime& f : frames) {
    totals.push_back(f.total);
    // total > 1 s / rate + leeway, multiplied out to stay in integers.
    const std::uint64_t rate = static_cast<std::uint64_t>(refreshRate);
    // At 60 Hz the limit is 1000000 + 1000 × 60 = 1060000. A total of 17700 gives 1062000 and
    // counts as missed; 17666 gives 1059960 and does not. With refreshRate 0 the left side is 0,
    // so no frame is missed.
    if (static_cast<std::uint64_t>(f.total) * rate > 1000000u + kMissLeeway * rate)
      ++summary.missed;
  }
  std::sort(totals.begin(), totals.end());
  // The nearest rank of p percent: the smallest value that at least p percent of
  // the frames do not exceed.
  const auto rank = [&](std::size_t percent) {
    const std::size_t n = totals.size();
    // Rounds up n × percent / 100. For 10 frames, rank(50) gives position 5 (index 4) and rank(99)
    // gives position 10, the worst frame. For one frame both give index 0.
    const std::size_t position = (n * percent + 99) / 100;
    return totals[std::max<std::size_t>(position, 1) - 1];
  };
  summary.median = rank(50);
  summary.percentile99 = rank(99);
  // totals is not empty here, because of the early return above.
  summary.worst = totals.back();
  return summary;
}

std::string summaryLine(const TimingSummary& summary) {
  // A refreshRate of 0 prints a 0.000 threshold instead of dividing by zero.
  const auto ms = [](double microseconds) { return microseconds / 1000.0; };
  char line[256];
  std::snprintf(line, sizeof line,
                "particles-timing: %zu frames, median %.3f ms, 99th percentile %.3f ms, worst "
                "%.3f ms, %zu missed a refresh (longer than %.3f ms: %d Hz plus %.3f ms)",
                summary.frames, ms(summary.median), ms(summary.percentile99), ms(summary.worst),
                summary.missed,
                summary.refreshRate > 0 ? 1000.0 / summary.refreshRate + ms(kMissLeeway) : 0.0,
                summary.refreshRate, ms(kMissLeeway));
  return line;
}

bool writeTimingCsv(std::FILE* file, const std::vector<FrameTime>& frames) {
  // Once any write fails, ok stays false, and the && skips the remaining fprintf calls. Rows are
  // numbered from 1 through the pre-increment.
  bool ok = std::fprintf(file, "%s\n", kTimingCsvHeader) > 0;
  std::size_t number = 0;
  for (const FrameTime& f : frames) {
    ok = ok && std::fprintf(file,
                            "%zu,%" PRIu32 ",%" PRIu32 ",%" PRIu32 ",%" PRIu32 ",%" PRIu32
                            ",%" PRIu32 "\n",
                            ++number, f.controls, f.update, f.draw, f.text, f.present, f.total) > 0;
  }
  // The flush reports failures that were still buffered when the last fprintf returned.
  return ok && std::fflush(file) == 0;
}
