#pragma once
// The parts of a frame besides the controls: the loop's own state, the frame-rate
// measurement, and the display half that a frame hands its pictures to.

#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "shell/overlay.h"

class ParticleSystem;

struct LoopState {
  int framesCounted = 0;            // frames in the current measuring interval
  std::uint32_t intervalStart = 0;  // clock reading at the interval's start; 0 until first read
  int shownFps = 0;                 // frames of the last completed interval
  int showHelp = 0;                 // flag: the help lines are drawn
};

// The display half of a frame. The base class draws nothing, which is what the
// trace tool and the tests run with.
class FrameOutput {
 public:
  virtual ~FrameOutput() = default;
  virtual void beginFrame() {}  // clear colour and depth, identity modelview
  virtual void drawParticles(ParticleSystem&) {}
  virtual void beginText() {}  // white as the current colour
  virtual void drawOverlay(const std::vector<OverlayLine>&) {}
  virtual void present() {}
};

// Counts the frame; an interval ends with the first frame read more than 1001 ms
// after its start, and shownFps becomes its frame count.
void measureFrameRate(Clock& clock, LoopState& loop);
