// bare-window: the smallest program with the particles program's display, the
// yardstick for its resident memory. An 800x600 SDL window with a GL context of
// the same attributes, cleared and swapped for 1000 frames, then "ready" on
// standard output; it stays open, so that its memory can be read from
// /proc/PID/status, until its standard input closes.

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kFrames = 1000;

int fail(const char* what) {
  std::fprintf(stderr, "bare-window: %s: %s\n", what, SDL_GetError());
  return 1;
}

}  // namespace

int main() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("bare-window", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, kWidth, kHeight, SDL_WINDOW_OPENGL);
  if (window == nullptr) return fail("SDL_CreateWindow");
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) return fail("SDL_GL_CreateContext");
  SDL_GL_SetSwapInterval(1);

  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  for (int frame = 0; frame < kFrames; ++frame) {
    SDL_PumpEvents();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
  }
  std::printf("ready\n");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }

  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
