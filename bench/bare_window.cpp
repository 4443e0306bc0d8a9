// bare-window [--quad]: the smallest program with the particles program's display,
// the yardstick for its resident memory. An 800x600 SDL window with a GL context of
// the same attributes, cleared and swapped for 1000 frames, then "ready" on
// standard output; it stays open, so that its memory can be read from
// /proc/PID/status, until its standard input closes.
//
// With --quad each frame also draws one textured, additively blended quad from
// client arrays, the kind of drawing the particles program does: the software
// renderer compiles its code for that drawing, and that share of the memory is
// the driver's, whatever is drawn.

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kFrames = 1000;

int fail(const char* what) {
  std::fprintf(stderr, "bare-window: %s: %s\n", what, SDL_GetError());
  return 1;
}

// A white, opaque 2x2 texture and the state the particles are drawn with.
void prepareQuad() {
  static const GLubyte kTexels[2 * 2 * 4] = {255, 255, 255, 255, 255, 255, 255, 255,
                                             255, 255, 255, 255, 255, 255, 255, 255};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTexels);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

void drawQuad() {
  static const GLfloat kVertices[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  static const GLfloat kCoordinates[] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
  static const GLfloat kColours[] = {1.0f, 0.5f, 0.2f, 0.8f, 1.0f, 0.5f, 0.2f, 0.8f,
                                     1.0f, 0.5f, 0.2f, 0.8f, 1.0f, 0.5f, 0.2f, 0.8f};
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, kVertices);
  glTexCoordPointer(2, GL_FLOAT, 0, kCoordinates);
  glColorPointer(4, GL_FLOAT, 0, kColours);
  glDrawArrays(GL_QUADS, 0, 4);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quad = argc == 2 && std::strcmp(argv[1], "--quad") == 0;
  if (argc > 2 || (argc == 2 && !quad)) {
    std::fprintf(stderr, "usage: bare-window [--quad]\n");
    return 2;
  }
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
  if (quad) prepareQuad();
  for (int frame = 0; frame < kFrames; ++frame) {
    SDL_PumpEvents();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (quad) drawQuad();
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
