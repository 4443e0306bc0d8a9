/*
 * Steps the demo one frame, handing each picture to the output in the order it must be drawn.
 */
#include "shell/demo.h"

#include "shell/controls.h"

Demo::Demo(const SceneServices& services) : scene_(services) {}

bool Demo::frame(Keyboard& keyboard, Clock& clock, FrameOutput& output) {
  if (keyboard.pressed(key::kEscape) > 0) return false;
  applyControls(keyboard, scene_, loop_);
  output.beginFrame();
  scene_.system.update();
  output.drawParticles(scene_.system);
  output.beginText();
  // Measured before the overlay is composed, so the overlay shows the count of an interval this
  // frame may have just completed.
  measureFrameRate(clock, loop_);
  output.drawOverlay(overlay_.compose(scene_, loop_));
  output.present();
  return true;
}
