#include "shell/desktop/main_routine.h"

#include "platform/sdl/cursor.h"
#include "platform/sdl/display.h"
#include "platform/termination.h"
#include "shell/demo.h"
#include "shell/gl/gl_setup.h"

DisplayFrameOutput::DisplayFrameOutput() { drawableSize(projectedWidth_, projectedHeight_); }

void DisplayFrameOutput::beginFrame() {
  int width = 0, height = 0;
  drawableSize(width, height);
  if (width != projectedWidth_ || height != projectedHeight_) {
    setProjection(width, height);
    projectedWidth_ = width;
    projectedHeight_ = height;
  }
  GlFrameOutput::beginFrame();
}

void DisplayFrameOutput::present() { presentFrame(); }

void runMainRoutine(Keyboard& keyboard, Clock& clock, FrameOutput& output,
                    const std::function<void(const Demo&)>& ended) {
  SceneServices services = glSceneServices();
  services.hidePointer = hidePointer;
  Demo demo(services);
  // A termination signal ends the loop as Escape does, after the frame in progress.
  while (terminationSignal() == 0 && demo.frame(keyboard, clock, output)) {
  }
  // Ending has begun: a second signal need not wait for it.
  if (terminationSignal() != 0) stopCatchingTerminationSignals();
  if (ended) ended(demo);
  showPointer();
}
