#pragma once
// What runs once the display is set up, until the user presses Escape.

#include <functional>

#include "shell/gl/gl_frame_output.h"

class Clock;
class Demo;
class Keyboard;

// The program's frames on the display: drawn with GL, then presented in step with
// the display's refresh.
class DisplayFrameOutput : public GlFrameOutput {
 public:
  void present() override;
};

// The program's main routine: builds the demo with the display's services, runs
// its frames into `output` until Escape or a termination signal, and shows the
// pointer again. `ended`, when given, is shown the demo after its last frame,
// before the demo goes: what a tool needs of its state, it takes there.
void runMainRoutine(Keyboard& keyboard, Clock& clock, FrameOutput& output,
                    const std::function<void(const Demo&)>& ended = nullptr);
