/*
 * Creates a WebGL 1 context without alpha or stencil on the #canvas element, makes it current,
 * hands it to Emscripten's GL 1.1 emulation, then may ask for fullscreen.
 */
#include "platform/web/display.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

namespace {

constexpr const char* kCanvas = "#canvas";

// Set by onFullscreenLeft; fullscreenChanged calls it only on leaving fullscreen, never on
// entering it.
void (*fullscreenLeft)() = nullptr;

EM_BOOL fullscreenChanged(int, const EmscriptenFullscreenChangeEvent* event, void*) {
  if (!event->isFullscreen && fullscreenLeft) fullscreenLeft();
  // Returning EM_FALSE tells Emscripten the event was not consumed.
  return EM_FALSE;
}

}  // namespace

CanvasOpening openCanvas(int width, int height, bool fullscreen) {
  emscripten_set_canvas_element_size(kCanvas, width, height);
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.majorVersion = 1;
  attributes.minorVersion = 0;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context(kCanvas, &attributes);
  // A handle of zero or below means no context, and its value goes into the message.
  if (context <= 0) {
    return {"the browser gives the page no WebGL context (error " + std::to_string(context) + ")"};
  }
  if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    return {"the WebGL context cannot be made current"};
  }
  // clang-format off
  // The GL 1.1 emulation sets itself up only for contexts made by Emscripten's
  // SDL, GLFW or GLUT layers; a context of the HTML5 API needs the same hooks.
  EM_ASM({
    Module['useWebGL'] = true;
    Module['ctx'] = GLctx;
    Browser.moduleContextCreatedCallbacks.forEach(function(callback) { callback(); });
  });
  // requestFullscreen resolves later, so a refusal only reaches the console; openCanvas still
  // reports success.
  if (fullscreen) {
    EM_ASM({
      Module['canvas'].requestFullscreen().catch(function(error) {
        console.warn('particles: fullscreen refused, staying on the page: ' + error.message);
      });
    });
  }
  // clang-format on
  return {};
}

// clang-format off
void leaveFullscreen() {
  EM_ASM({
    if (document.fullscreenElement) document.exitFullscreen().catch(function() {});
  });
}

// clang-format on

void onFullscreenLeft(void (*left)()) {
  fullscreenLeft = left;
  // A null `left` unregisters the handler instead of installing one that would have nothing to
  // call.
  emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                           left ? fullscreenChanged : nullptr);
}
