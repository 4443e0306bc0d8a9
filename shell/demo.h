#pragma once
// The demo as one object: the scene, the loop state and the overlay, built together
// and run one frame at a time. The program, the tools, the benchmarks and the tests
// all drive this object; only the keyboard, the clock and the display half differ.

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "shell/frame_loop.h"
#include "shell/overlay.h"
#include "shell/scene.h"

class Demo {
 public:
  // Builds the scene with `services` (the texture is uploaded here, so the GL
  // context must be current when the services draw).
  explicit Demo(const SceneServices& services);
  Demo(const Demo&) = delete;
  Demo& operator=(const Demo&) = delete;

  // One frame: the Escape test, the controls, the simulation step, the particles,
  // the frame-rate measurement, the overlay and the presentation. Returns false,
  // without running the frame, when Escape was pressed.
  bool frame(Keyboard& keyboard, Clock& clock, FrameOutput& output);

  Scene& scene() { return scene_; }
  const Scene& scene() const { return scene_; }
  LoopState& loop() { return loop_; }
  const LoopState& loop() const { return loop_; }
  // The lines of the latest frame's overlay.
  const Overlay& overlay() const { return overlay_; }

 private:
  Scene scene_;
  LoopState loop_;
  Overlay overlay_;
};
