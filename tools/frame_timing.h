#pragma once
// Per-frame times of the program's own frames, taken around the hooks of the
// frame output, and what the timing tool makes of them: a CSV and a summary line.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "shell/frame_loop.h"

// One frame, in microseconds of a steady clock. The parts are disjoint stretches
// of the frame, so they add up to no more than `total`; what is left over is the
// time between the hooks (the frame-rate measurement and the overlay's
// composition before drawOverlay are inside `text`, so little is).
struct FrameTime {
  std::uint32_t controls = 0;  // end of the previous present to beginFrame: the
                               // Escape test and the keyboard controls
  std::uint32_t update = 0;    // beginFrame to drawParticles: clearing and update()
  std::uint32_t draw = 0;      // drawParticles
  std::uint32_t text = 0;      // beginText to the end of drawOverlay
  std::uint32_t present = 0;   // present
  std::uint32_t total = 0;     // end of the previous present to the end of this one
};

// Room for an hour at 60 frames per second, reserved up front: the recording
// allocates nothing per frame until then, and grows geometrically after it.
inline constexpr std::size_t kReservedFrames = std::size_t{60} * 60 * 60;

// Microseconds of std::chrono::steady_clock.
std::int64_t steadyMicroseconds();

// Wraps a frame output and records the time of each frame into `frames`. The
// first frame has no previous presentation: it is timed from its beginFrame, so
// that the scene's set-up does not count as its controls.
class TimedFrameOutput : public FrameOutput {
 public:
  TimedFrameOutput(FrameOutput& inner, std::vector<FrameTime>& frames,
                   std::function<std::int64_t()> now = steadyMicroseconds);

  void beginFrame() override;
  void drawParticles(ParticleSystem& system) override;
  void beginText() override;
  void drawOverlay(const std::vector<OverlayLine>& lines) override;
  void present() override;

 private:
  FrameOutput& inner_;
  std::vector<FrameTime>& frames_;
  std::function<std::int64_t()> now_;
  bool started_ = false;
  std::int64_t previousPresentEnd_ = 0;
  std::int64_t frameStart_ = 0;
  std::int64_t drawStart_ = 0;
  std::int64_t drawEnd_ = 0;
  std::int64_t textStart_ = 0;
  std::int64_t textEnd_ = 0;
};

// Frames shown in step with the refresh come a few microseconds to a fraction of a
// millisecond either side of its interval; one that is later than this leeway has
// missed the refresh it was meant for (with a driver that waits for the refresh it
// then takes two intervals). Microseconds.
inline constexpr std::uint32_t kMissLeeway = 1000;

struct TimingSummary {
  std::size_t frames = 0;
  std::uint32_t median = 0;  // microseconds; percentiles by nearest rank
  std::uint32_t percentile99 = 0;
  std::uint32_t worst = 0;
  std::size_t missed = 0;  // frames longer than one refresh interval and the leeway
  int refreshRate = 0;     // Hz
};

TimingSummary summarize(const std::vector<FrameTime>& frames, int refreshRate);

// "particles-timing: 600 frames, median 16.667 ms, 99th percentile 17.102 ms,
// worst 33.410 ms, 2 missed a refresh (longer than 17.667 ms: 60 Hz plus 1.000 ms)"
std::string summaryLine(const TimingSummary& summary);

inline constexpr const char* kTimingCsvHeader =
    "frame,controls_us,update_us,draw_us,text_us,present_us,frame_us";

// The header line, then one line per frame numbered from 1. False when writing
// failed.
bool writeTimingCsv(std::FILE* file, const std::vector<FrameTime>& frames);
