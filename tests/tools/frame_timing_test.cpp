// The frame timer's split of a frame, its summary and its CSV, on a clock the test
// sets by hand.

#include "tools/frame_timing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "particles/particle_system.h"

namespace {

// A frame output that advances the test's clock by a known amount in each hook,
// and notes the order the hooks were called in.
class TickingOutput : public FrameOutput {
 public:
  explicit TickingOutput(std::int64_t& now) : now_(now) {}
  void beginFrame() override { step("begin", 100); }
  void drawParticles(ParticleSystem&) override { step("draw", 2000); }
  void beginText() override { step("text", 7); }
  void drawOverlay(const std::vector<OverlayLine>&) override { step("overlay", 300); }
  void present() override { step("present", 14000); }
  std::string calls;

 private:
  void step(const char* name, std::int64_t microseconds) {
    calls += std::string(name) + " ";
    now_ += microseconds;
  }
  std::int64_t& now_;
};

TEST(TimedFrameOutput, SplitsEachFrameAtTheHooks) {
  std::int64_t now = 5000000;
  TickingOutput inner(now);
  std::vector<FrameTime> frames;
  TimedFrameOutput timed(inner, frames, [&now] { return now; });
  const auto system = std::make_unique<ParticleSystem>();  // handed on, never touched
  const std::vector<OverlayLine> noLines;
  for (int frame = 0; frame < 2; ++frame) {
    now += 40;  // the Escape test and the controls
    timed.beginFrame();
    now += 900;  // the update
    timed.drawParticles(*system);
    timed.beginText();
    now += 25;  // the frame-rate measurement and the overlay's composition
    timed.drawOverlay(noLines);
    timed.present();
  }
  EXPECT_EQ(inner.calls, "begin draw text overlay present begin draw text overlay present ");
  ASSERT_EQ(frames.size(), 2u);
  // The first frame starts at its beginFrame: what came before it is set-up.
  EXPECT_EQ(frames[0].controls, 0u);
  EXPECT_EQ(frames[0].total, 100u + 900 + 2000 + 7 + 25 + 300 + 14000);
  const FrameTime& f = frames[1];
  EXPECT_EQ(f.controls, 40u);
  EXPECT_EQ(f.update, 100u + 900);
  EXPECT_EQ(f.draw, 2000u);
  EXPECT_EQ(f.text, 7u + 25 + 300);
  EXPECT_EQ(f.present, 14000u);
  EXPECT_EQ(f.total, 40u + 100 + 900 + 2000 + 7 + 25 + 300 + 14000);
}

std::vector<FrameTime> framesOf(const std::vector<std::uint32_t>& totals) {
  std::vector<FrameTime> frames;
  for (std::uint32_t t : totals) {
    FrameTime f;
    f.total = t;
    frames.push_back(f);
  }
  return frames;
}

TEST(TimingSummary, NearestRankPercentilesAndMissedRefreshes) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> totals;
    int rate;
    std::uint32_t median, percentile99, worst;
    std::size_t missed;
  };
  std::vector<std::uint32_t> hundred;
  for (std::uint32_t i = 100; i >= 1; --i) hundred.push_back(i * 1000);
  const Case cases[] = {
      {"one frame", {16667}, 60, 16667, 16667, 16667, 0},
      {"even count takes the lower middle", {4, 1, 3, 2}, 60, 2, 4, 4, 0},
      {"a hundred frames", hundred, 60, 50000, 99000, 100000, 83},
      // 1 s / 60 + 1 ms of leeway is 17666.67 us: 17666 is in, 17667 out.
      {"the leeway's edge at 60 Hz", {16667, 17666, 17667, 33333}, 60, 17666, 33333, 33333, 2},
      // At 144 Hz the interval is 6944.4 us, so 7944 is in and 7945 out.
      {"the leeway's edge at 144 Hz", {6944, 7944, 7945}, 144, 7944, 7945, 7945, 1},
  };
  for (const Case& c : cases) {
    const TimingSummary s = summarize(framesOf(c.totals), c.rate);
    EXPECT_EQ(s.frames, c.totals.size()) << c.name;
    EXPECT_EQ(s.median, c.median) << c.name;
    EXPECT_EQ(s.percentile99, c.percentile99) << c.name;
    EXPECT_EQ(s.worst, c.worst) << c.name;
    EXPECT_EQ(s.missed, c.missed) << c.name;
  }
}

TEST(TimingSummary, LineGivesMillisecondsAndTheThreshold) {
  const TimingSummary s = summarize(framesOf({16667, 16700, 40125}), 60);
  EXPECT_EQ(summaryLine(s),
            "particles-timing: 3 frames, median 16.700 ms, 99th percentile 40.125 ms, worst "
            "40.125 ms, 1 missed a refresh (longer than 17.667 ms: 60 Hz plus 1.000 ms)");
}

TEST(TimingCsv, HeaderThenOneNumberedRowPerFrame) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::vector<FrameTime> frames(2);
  frames[0] = {1, 2, 3, 4, 5, 16};
  frames[1] = {10, 20, 30, 40, 4000000000u, 4000000100u};
  ASSERT_TRUE(writeTimingCsv(file, frames));
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  EXPECT_EQ(text,
            "frame,controls_us,update_us,draw_us,text_us,present_us,frame_us\n"
            "1,1,2,3,4,5,16\n"
            "2,10,20,30,40,4000000000,4000000100\n");
}

}  // namespace
