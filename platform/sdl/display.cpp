#include "platform/sdl/display.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct DisplayState {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool syncedToRefresh = false;
  bool paced = true;
  int refreshRate = 0;      // Hz; 0 until the display is open
  Uint64 framePeriod = 0;   // performance-counter ticks per refresh
  Uint64 nextDeadline = 0;  // when the next frame may be shown; 0 before the first
};

DisplayState& state() {
  static DisplayState current;
  return current;
}

bool isRealDriver(const char* driver) {
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
         std::strcmp(driver, "evdev") != 0;
}

// The best mode for the requested size and depth: the exact size at
// `bitsPerPixel`, or at 24 bits per pixel where the server has none at that depth
// (X servers report their 32-bit modes as depth 24); SDL lists modes from the
// deepest and fastest down, so the first match is the best one. Where the screen
// has no mode of that size, the closest one SDL offers that holds it.
std::optional<SDL_DisplayMode> fullscreenMode(int display, const DisplayRequest& request) {
  const int count = SDL_GetNumDisplayModes(display);
  for (int depth : {request.bitsPerPixel, 24}) {
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
      if (mode.w == request.width && mode.h == request.height &&
          static_cast<int>(SDL_BITSPERPIXEL(mode.format)) == depth)
        return mode;
    }
  }
  SDL_DisplayMode wanted{};
  wanted.w = request.width;
  wanted.h = request.height;
  SDL_DisplayMode closest;
  if (SDL_GetClosestDisplayMode(display, &wanted, &closest) != nullptr) return closest;
  return std::nullopt;
}

DisplayOpening modeFailure(std::string reason) {
  return {DisplayFailure::kMode, std::move(reason), 0, 0};
}

void startPacing(DisplayState& s) {
  SDL_DisplayMode mode;
  int refresh = 0;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(s.window), &mode) == 0)
    refresh = mode.refresh_rate;
  if (refresh <= 0) refresh = 60;
  s.refreshRate = refresh;
  s.framePeriod = SDL_GetPerformanceFrequency() / static_cast<Uint64>(refresh);
  s.nextDeadline = 0;
}

// Sleeps most of the way, then spins the last millisecond: SDL_Delay alone may
// overshoot by a scheduler tick.
void waitUntil(Uint64 deadline) {
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  for (;;) {
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now >= deadline) return;
    const Uint64 leftMs = (deadline - now) * 1000 / frequency;
    if (leftMs > 1) SDL_Delay(static_cast<Uint32>(leftMs - 1));
  }
}

// The process that started the video; SDL shows its dialog from a child process.
pid_t videoProcess = 0;

// Xlib calls this when the connection to the X server breaks (the server ended,
// the session logged out, an ssh link dropped), from whatever call noticed it.
// Nothing that talks to the display may run after it: Xlib's own handler calls
// exit(), whose handlers would tear the window down over the dead connection and
// hang there. So: one line, and _exit, which runs none of them. A child that SDL
// made for its dialog ends without a word: the program itself says it once.
[[noreturn]] void endForLostDisplay(const char* name, int error) {
  if (error != 0 && error != EAGAIN && error != EPIPE && error != ECONNRESET) {
    std::fprintf(stderr, "Lost the connection to the display \"%s\": %s\n", name,
                 std::strerror(error));
  } else {
    std::fprintf(stderr, "Lost the connection to the display \"%s\": the X server closed it\n",
                 name);
  }
  _exit(EXIT_FAILURE);
}

int onDisplayLost(Display* display) {
  const int error = errno;
  if (getpid() != videoProcess) _exit(EXIT_FAILURE);
  endForLostDisplay(display ? DisplayString(display) : "", error);
}

}  // namespace

void closeVideo() {
  DisplayState& s = state();
  if (s.context) SDL_GL_DeleteContext(s.context);
  if (s.window) SDL_DestroyWindow(s.window);  // leaves a fullscreen mode
  s.context = nullptr;
  s.window = nullptr;
  SDL_Quit();
}

void checkDisplayConnection() {
  SDL_PumpEvents();
  if (getpid() != videoProcess) return;  // not on X11
  // The program's own connection may not have seen the server's close yet: the
  // server closes its clients one at a time. A connection of its own, answered or
  // not, settles it: a server on its way out takes no new client.
  Display* probe = XOpenDisplay(nullptr);
  if (!probe) {
    const char* name = std::getenv("DISPLAY");
    endForLostDisplay(name ? name : "", 0);
  }
  XSync(probe, False);
  XCloseDisplay(probe);
}

std::optional<std::string> startVideo() {
  // Ctrl-C and kill keep their ordinary meaning; SDL would turn them into a Quit
  // request, which this program ignores.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::string(SDL_GetError());
  // The keyboard reads the window system's own focus and keymap events; from the
  // start, so that none of those the window gets is missed.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!isRealDriver(driver)) {
    std::string reason = std::string("no window system to show it on (SDL fell back to its \"") +
                         (driver ? driver : "") + "\" video driver)";
    SDL_Quit();
    return reason;
  }
  if (std::strcmp(driver, "x11") == 0) {
    videoProcess = getpid();
    XSetIOErrorHandler(onDisplayLost);
    // A request written to a server that has gone would otherwise end the
    // process silently with SIGPIPE; ignored, the write fails and Xlib reports
    // the lost connection through the handler above.
    std::signal(SIGPIPE, SIG_IGN);
  }
  std::atexit([] { closeVideo(); });
  return std::nullopt;
}

DisplayOpening openDisplay(const DisplayRequest& request) {
  DisplayState& s = state();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);

  // Without SDL_WINDOW_RESIZABLE, SDL fixes the window's minimum and maximum size
  // to the requested one. The window is shown only once it is complete, so a
  // fullscreen one never flashes up as a window first.
  s.window = SDL_CreateWindow(request.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              request.width, request.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!s.window) return modeFailure(SDL_GetError());

  if (request.bitsPerPixel != 0) {
    const int display = SDL_GetWindowDisplayIndex(s.window);
    const std::optional<SDL_DisplayMode> mode = fullscreenMode(display, request);
    if (!mode) {
      return modeFailure("the screen has no mode that holds " + std::to_string(request.width) +
                         "x" + std::to_string(request.height) + " pixels");
    }
    if (SDL_SetWindowDisplayMode(s.window, &*mode) != 0 ||
        SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN) != 0)
      return modeFailure(SDL_GetError());
  }
  SDL_ShowWindow(s.window);

  s.context = SDL_GL_CreateContext(s.window);
  if (!s.context) return {DisplayFailure::kContext, SDL_GetError(), 0, 0};
  if (SDL_GL_MakeCurrent(s.window, s.context) != 0)
    return {DisplayFailure::kContext, SDL_GetError(), 0, 0};

  s.syncedToRefresh = SDL_GL_SetSwapInterval(1) == 0;
  startPacing(s);

  DisplayOpening opened;
  SDL_GL_GetDrawableSize(s.window, &opened.drawableWidth, &opened.drawableHeight);
  return opened;
}

void drawableSize(int& width, int& height) {
  width = height = 0;
  if (state().window) SDL_GL_GetDrawableSize(state().window, &width, &height);
}

void presentFrame() {
  DisplayState& s = state();
  if (!s.window) return;
  SDL_GL_SwapWindow(s.window);
  if (s.syncedToRefresh || !s.paced) return;

  // Frames are shown on a fixed grid of refresh periods. A frame that comes late
  // by more than a whole period starts the grid afresh instead of letting the
  // following frames race to catch up.
  const Uint64 now = SDL_GetPerformanceCounter();
  if (s.nextDeadline == 0 || now > s.nextDeadline + s.framePeriod) {
    s.nextDeadline = now + s.framePeriod;
    return;
  }
  waitUntil(s.nextDeadline);
  s.nextDeadline += s.framePeriod;
}

void setPresentationPaced(bool paced) {
  state().paced = paced;
  state().nextDeadline = 0;
}

int displayRefreshRate() { return state().refreshRate; }

bool presentationSyncedToRefresh() { return state().syncedToRefresh; }
