#pragma once
// What runs once the display is set up, until the user presses Escape.

#include <functional>

#include "shell/gl/gl_frame_output.h"

class Clock;
class Demo;
class Keyboard;

// The program's frames on the display: drawn with GL, then presented in step with
// the display's refresh. Should the window manager give the window another size
// after it opened (a fullscreen mode larger than 800x600), the picture follows,
// undistorted. Create it once start-up has set the projection.
class DisplayFrameOutput : public GlFrameOutput {
 public:
  DisplayFrameOutput();
  void beginFrame() override;
  void present() override;

 private:
  int projectedWidth_ = 0;  // the drawable's size that the projection was set for
  int projectedHeight_ = 0;
};

// The program's main routine: builds the demo with the display's services, runs
// its frames into `output` until Escape or a termination signal, and shows the
// pointer again. `ended`, when given, is shown the demo after its last frame,
// before the demo goes: what a tool needs of its state, it takes there.
void runMainRoutine(Keyboard& keyboard, Clock& clock, FrameOutput& output,
                    const std::function<void(const Demo&)>& ended = nullptr);
