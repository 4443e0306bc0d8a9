// The demo in a web browser. The page asks the fullscreen question; the answer
// opens the canvas, builds the demo and runs one frame per animation frame of the
// browser until Escape. The page is the process: the demo ends, and the page says
// so and offers a new run.

#include <emscripten.h>

#include <memory>
#include <string>

#include "platform/fatal.h"
#include "platform/web/cursor.h"
#include "platform/web/dialog.h"
#include "platform/web/display.h"
#include "platform/web/page.h"
#include "platform/web/web_clock.h"
#include "platform/web/web_keyboard.h"
#include "shell/application.h"
#include "shell/demo.h"
#include "shell/gl/gl_frame_output.h"
#include "shell/gl/gl_setup.h"

namespace {

constexpr const char* kEnded = "The demo has ended.";

// The browser shows what a frame drew once its callback returns: presenting is
// the browser's own.
GlFrameOutput output;
WebClock clock;
std::unique_ptr<WebKeyboard> keyboard;
std::unique_ptr<Demo> demo;  // kept to the end of the page; a new run loads the page anew

void end() {
  emscripten_cancel_main_loop();
  onFullscreenLeft(nullptr);
  leaveFullscreen();
  keyboard.reset();  // keys act on the page again
  showPointer();
  showNote("");
  showEnded(kEnded);
}

void runFrame() {
  if (!demo->frame(*keyboard, clock, output)) end();
}

void fullscreenLeft() {
  showNote(
      "Fullscreen has ended (the browser takes the first Escape); Escape again ends the demo.");
}

void start(Answer answer) {
  if (answer == Answer::kCancel) {
    showEnded(kEnded);
    return;
  }
  const bool fullscreen = answer == Answer::kYes;
  const CanvasOpening canvas = openCanvas(kScreenWidth, kScreenHeight, fullscreen);
  if (!canvas.failure.empty()) fatalError("Unable to create GL Context: " + canvas.failure);
  setProjection(kScreenWidth, kScreenHeight);
  initGLState();
  if (fullscreen) onFullscreenLeft(fullscreenLeft);

  keyboard = std::make_unique<WebKeyboard>();
  SceneServices services = glSceneServices();
  services.hidePointer = hidePointer;
  demo = std::make_unique<Demo>(services);
  emscripten_set_main_loop(runFrame, 0, EM_FALSE);
}

}  // namespace

int main() {
  askYesNoCancel(kApplicationTitle, kFullscreenQuestion, start);
  return 0;
}
