/*
 * Counts frames and publishes a count each time an interval of just over a second ends.
 */
#include "shell/frame_loop.h"

void measureFrameRate(Clock& clock, LoopState& loop) {
  loop.framesCounted += 1;
  // Zero means no interval has started yet, so the first frame reads the clock to start one.
  if (loop.intervalStart == 0) loop.intervalStart = clock.milliseconds();
  if (elapsedMoreThan(loop.intervalStart, clock.milliseconds(), 1001)) {
    loop.shownFps = loop.framesCounted;
    loop.framesCounted = 0;
    loop.intervalStart = clock.milliseconds();
  }
}
