#include "shell/desktop/startup.h"

#include <cstdlib>
#include <string>

#include "platform/debug_log.h"
#include "platform/fatal.h"
#include "platform/program_directory.h"
#include "platform/sdl/dialog.h"
#include "platform/sdl/display.h"
#include "platform/sdl/sdl_clock.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/termination.h"
#include "shell/gl/gl_setup.h"
#include "shell/scene.h"

namespace {

// Returns the size of the drawable, which the viewport must cover.
DisplayOpening openDisplay(bool fullscreen) {
  DisplayRequest request;
  request.width = kScreenWidth;
  request.height = kScreenHeight;
  request.bitsPerPixel = fullscreen ? kScreenDepth : 0;
  request.title = kApplicationTitle;
  DisplayOpening opened = ::openDisplay(request);
  switch (opened.failure) {
    case DisplayFailure::kNone:
      break;
    case DisplayFailure::kMode:
      fatalError("Unable to set display mode: " + opened.reason);
    case DisplayFailure::kContext:
      fatalError("Unable to create GL Context: " + opened.reason);
  }
  return opened;
}

}  // namespace

int runStartup(const MainRoutine& mainRoutine) {
  // Without it the particle image is not found beside the program, and loading
  // it ends the program with a message naming the file; here it is only logged.
  if (const auto reason = enterProgramDirectory())
    debugLog("cannot enter the program's directory: " + *reason);

  // Checked before the question, so that a run without a display fails the same
  // way whichever step would have noticed first.
  if (const auto reason = startVideo()) fatalError("Unable to set display mode: " + *reason);

  const QuestionAnswer question = askYesNoCancel(kApplicationTitle, kFullscreenQuestion);
  if (!question.answer) {
    // The dialog also fails when the display went away while it was shown: then
    // that is the cause to name.
    checkDisplayConnection();
    fatalError("Unable to show the fullscreen question: " + question.reason);
  }
  if (*question.answer == Answer::kCancel) return 0;

  const DisplayOpening display = openDisplay(*question.answer == Answer::kYes);
  // Normally 800 by 600; if the window manager granted another size, the picture
  // fills what was granted, undistorted.
  setProjection(display.drawableWidth, display.drawableHeight);
  initGLState();

  // From here a signal ends the program as Escape does, so the desktop gets its
  // mode back; before, there is nothing to put back and it keeps its usual action.
  catchTerminationSignals();
  SdlKeyboard keyboard;
  SdlClock clock;
  mainRoutine(keyboard, clock);
  return 0;
}

void endProgram(int status) {
  if (const int signal = terminationSignal()) {
    closeVideo();
    endAsKilledBy(signal);
  }
  std::exit(status);
}
