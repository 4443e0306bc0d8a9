// Small X11 chores for the end-to-end tests, which the stock tools do not do:
//   x11_tool close WINDOW  asks WINDOW to close, as a window manager's close button
//                          does (WM_DELETE_WINDOW), without destroying it
//   x11_tool window        maps a plain window of another client, prints its id,
//                          and keeps it until standard input closes
//   x11_tool watch         prints "create WINDOW WIDTHxHEIGHT" for every top-level
//                          window created from now on, until standard input closes
//   x11_tool grab WINDOW OUT.ppm
//                          writes what WINDOW shows as a binary PPM (8 bits a channel)
//   x11_tool pointer WINDOW
//                          prints "watching", then "cursor SERIAL blank" or "cursor SERIAL
//                          shown" for the cursor on the screen now and at every change,
//                          and "gone" when WINDOW is unmapped or destroyed, in the order
//                          the server did them; until standard input closes

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void fail(const char* message) {
  std::fprintf(stderr, "x11_tool: %s\n", message);
  std::exit(2);
}

bool stdinClosed(int timeoutMs) {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, timeoutMs) <= 0) return false;
  char buffer[64];
  return read(STDIN_FILENO, buffer, sizeof buffer) <= 0;
}

// Waits until the server sends something or standard input closes; false for the
// latter, which ends a watch.
bool waitForEvents(Display* display) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
  if (poll(fds, 2, 1000) < 0) fail("poll failed");
  if (fds[0].revents) {
    char buffer[64];
    if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) return false;
  }
  return true;
}

int closeWindow(Display* display, const char* id) {
  const Window window = std::strtoul(id, nullptr, 0);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  if (!XSendEvent(display, window, False, NoEventMask, &event)) fail("XSendEvent failed");
  XSync(display, False);
  return 0;
}

int otherWindow(Display* display) {
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 200, 0, 0, 0);
  XStoreName(display, window, "other client");
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  XSync(display, False);
  std::printf("0x%lx\n", window);
  std::fflush(stdout);
  while (!stdinClosed(100)) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
    }
  }
  return 0;
}

int watchCreations(Display* display) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::printf("watching\n");
  std::fflush(stdout);
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == CreateNotify) {
        std::printf("create 0x%lx %dx%d\n", event.xcreatewindow.window, event.xcreatewindow.width,
                    event.xcreatewindow.height);
        std::fflush(stdout);
      }
    }
    if (!waitForEvents(display)) return 0;
  }
}

// The shift that brings a channel's mask down to bit 0, and that channel's top value.
struct Channel {
  int shift = 0;
  unsigned long top = 0;
};

Channel channelOf(unsigned long mask) {
  Channel channel;
  if (mask == 0) return channel;
  while ((mask & 1UL) == 0) {
    mask >>= 1;
    ++channel.shift;
  }
  channel.top = mask;
  return channel;
}

int grabWindow(Display* display, const char* id, const char* path) {
  const Window window = std::strtoul(id, nullptr, 0);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) fail("no such window");
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) fail("XGetImage failed");
  std::FILE* out = std::fopen(path, "wb");
  if (!out) fail("cannot write the picture");
  std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
  const Channel channels[3] = {channelOf(image->red_mask), channelOf(image->green_mask),
                               channelOf(image->blue_mask)};
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      for (const Channel& c : channels) {
        const unsigned long value = c.top ? ((pixel >> c.shift) & c.top) * 255 / c.top : 0;
        std::fputc(static_cast<int>(value), out);
      }
    }
  }
  XDestroyImage(image);
  return std::fclose(out) == 0 ? 0 : 1;
}

// Whether the cursor on the screen now is fully transparent; its serial in `serial`.
bool cursorBlank(Display* display, unsigned long& serial) {
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) fail("XFixesGetCursorImage failed");
  bool blank = true;
  for (int i = 0; i < image->width * image->height; ++i)
    blank = blank && (image->pixels[i] >> 24) == 0;
  serial = image->cursor_serial;
  XFree(image);
  return blank;
}

// A cursor change carries the serial of the cursor it put on the screen. The image
// asked for afterwards may already be a later cursor's; each serial is described
// once, by the image that had it, and the events are printed with their serials.
int watchPointer(Display* display, const char* id) {
  const Window window = std::strtoul(id, nullptr, 0);
  int eventBase = 0, errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) fail("no XFIXES extension");
  XFixesSelectCursorInput(display, DefaultRootWindow(display), XFixesDisplayCursorNotifyMask);
  XSelectInput(display, window, StructureNotifyMask);
  XSync(display, False);
  unsigned long serial = 0;
  const bool blank = cursorBlank(display, serial);
  std::printf("watching\ncursor %lu %s\n", serial, blank ? "blank" : "shown");
  std::fflush(stdout);
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == eventBase + XFixesCursorNotify) {
        const auto& notify = reinterpret_cast<const XFixesCursorNotifyEvent&>(event);
        unsigned long now = 0;
        const bool nowBlank = cursorBlank(display, now);
        if (now == notify.cursor_serial) {
          std::printf("cursor %lu %s\n", now, nowBlank ? "blank" : "shown");
        } else {
          std::printf("cursor %lu\n", notify.cursor_serial);
        }
      } else if ((event.type == UnmapNotify || event.type == DestroyNotify) &&
                 event.xany.window == window) {
        std::printf("gone\n");
      }
      std::fflush(stdout);
    }
    if (!waitForEvents(display)) return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    fail("usage: x11_tool close WINDOW | window | watch | grab WINDOW OUT.ppm | pointer WINDOW");
  Display* display = XOpenDisplay(nullptr);
  if (!display) fail("cannot open the display");
  if (std::strcmp(argv[1], "close") == 0 && argc == 3) return closeWindow(display, argv[2]);
  if (std::strcmp(argv[1], "window") == 0) return otherWindow(display);
  if (std::strcmp(argv[1], "watch") == 0) return watchCreations(display);
  if (std::strcmp(argv[1], "grab") == 0 && argc == 4) return grabWindow(display, argv[2], argv[3]);
  if (std::strcmp(argv[1], "pointer") == 0 && argc == 3) return watchPointer(display, argv[2]);
  fail("unknown command");
}
