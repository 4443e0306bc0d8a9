/*
 * Hides and shows the mouse pointer through SDL's cursor visibility switch.
 */
#include "platform/sdl/cursor.h"

#include <SDL.h>

void hidePointer() { SDL_ShowCursor(SDL_DISABLE); }

void showPointer() { SDL_ShowCursor(SDL_ENABLE); }
