#pragma once
// What runs once the display is set up, until the user presses Escape.

#include "shell/gl/gl_frame_output.h"

class Clock;
class Keyboard;

// The program's frames on the display: drawn with GL, then presented in step with
// the display's refresh.
class DisplayFrameOutput : public GlFrameOutput {
 public:
  void present() override;
};

// The program's main routine: builds the demo with the display's services, runs
// its frames into `output` until Escape or a termination signal, and shows the
// pointer again.
void runMainRoutine(Keyboard& keyboard, Clock& clock, FrameOutput& output);
