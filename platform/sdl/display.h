#pragma once
// The OpenGL display: one window (or one fullscreen mode) with a double-buffered
// context that stays current for the whole run, and the presentation of frames in
// step with the display's refresh.

#include <optional>
#include <string>

// Starts the window-system connection. Must come before the question dialog and
// the display. Fails (with the reason) when there is no real display: SDL would
// otherwise fall back to an offscreen or dummy driver and pretend to succeed. From
// here on, the end of the process closes the display and restores the desktop's
// mode, whichever way the process ends through exit().
std::optional<std::string> startVideo();

// A broken connection to the display ends the program with one line naming the
// cause, from whichever call notices it. This talks to the window system once, so
// that a connection that broke meanwhile is noticed now; it returns only when the
// connection is alive.
void checkDisplayConnection();

// Closes the display and the window-system connection now, giving the desktop its
// own mode back, for an end that does not go through exit(). Does nothing the
// second time.
void closeVideo();

struct DisplayRequest {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // 0: a window on the desktop; else a fullscreen mode of this depth
  const char* title = "";
};

enum class DisplayFailure { kNone, kMode, kContext };

struct DisplayOpening {
  DisplayFailure failure = DisplayFailure::kNone;
  std::string reason;  // SDL's reason, when it failed
  // The size the drawable really has, which is what the GL viewport must cover: a
  // window manager need not grant the size asked for.
  int drawableWidth = 0;
  int drawableHeight = 0;
};

// Opens the display with a back buffer and a depth buffer (no alpha, stencil or
// accumulation buffer). A window is centred, titled, closable and not resizable.
// A fullscreen mode is the best mode for the requested size and depth: the exact
// size at the requested depth, or at 24 bits per pixel where the server offers
// none at 32, else the closest larger mode the screen has; no refresh rate is
// asked for. The drawable's size tells what was granted.
DisplayOpening openDisplay(const DisplayRequest& request);

// The size the drawable has now. A window manager may still resize the window
// after it opens, as when it makes a fullscreen window cover a mode larger than
// the size asked for.
void drawableSize(int& width, int& height);

// Shows the back buffer. Waits for the vertical refresh; where the driver refuses
// to, the presentation is paced to the display's refresh rate (60 Hz when it is not
// known) so that the frame rate stays the same.
void presentFrame();

// Tests and benchmarks switch the pacing off to run as fast as they can. Where the
// driver does synchronise with the refresh, that stays in force.
void setPresentationPaced(bool paced);

// The refresh rate, in Hz, that presentation keeps step with: the display mode's,
// or 60 when the mode does not tell. 0 before the display is open.
int displayRefreshRate();

// Whether presentation waits for the vertical refresh in the driver (false under
// Xvfb and some drivers, where the pacing stands in for it).
bool presentationSyncedToRefresh();
