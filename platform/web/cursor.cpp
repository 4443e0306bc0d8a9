/*
 * Both set the canvas's CSS cursor, and do nothing while the page has no canvas.
 */
#include "platform/web/cursor.h"

#include <emscripten.h>

// clang-format off

void hidePointer() {
  EM_ASM({ if (Module['canvas']) Module['canvas'].style.cursor = "none"; });
}

void showPointer() {
  EM_ASM({ if (Module['canvas']) Module['canvas'].style.cursor = ""; });
}
// clang-format on
