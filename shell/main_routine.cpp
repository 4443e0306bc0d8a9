/*
 * Builds the scene on the heap with texture and pointer services, runs frames into the given
 * output until runFrame returns false, then shows the pointer again.
 */
#include "shell/main_routine.h"

#include <memory>

#include "platform/cursor.h"
#include "shell/frame_loop.h"
#include "shell/gl_frame_output.h"
#include "shell/scene.h"

void runMainRoutine(Keyboard& keyboard, Clock& clock) {
  GlFrameOutput output;
  runMainRoutineWith(keyboard, clock, output);
}

void runMainRoutineWith(Keyboard& keyboard, Clock& clock, FrameOutput& output) {
  // The scene holds the 10000-body pool: keep it off the stack.
  const auto scene = std::make_unique<Scene>();
  SceneServices services;
  services.loadTexture = [](ParticleSystem& system) { system.loadTexture("particle2.png"); };
  services.hidePointer = hidePointer;
  setUpScene(*scene, services);

  // The loop state and overlay outlive each frame, so the frame-rate count and the help flag carry
  // over from one frame to the next.
  LoopState loop;
  Overlay overlay;
  while (runFrame(*scene, loop, overlay, keyboard, clock, output)) {
  }
  showPointer();
}
