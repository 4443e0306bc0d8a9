#include "shell/desktop/main_routine.h"

#include "platform/sdl/cursor.h"
#include "platform/sdl/display.h"
#include "shell/demo.h"

void DisplayFrameOutput::present() { presentFrame(); }

void runMainRoutine(Keyboard& keyboard, Clock& clock, FrameOutput& output) {
  SceneServices services = glSceneServices();
  services.hidePointer = hidePointer;
  Demo demo(services);
  while (demo.frame(keyboard, clock, output)) {
  }
  showPointer();
}
