/*
 * Reads SDL's millisecond tick count for the Clock interface.
 */
#include "platform/sdl/sdl_clock.h"

#include <SDL.h>

std::uint32_t SdlClock::milliseconds() { return SDL_GetTicks(); }
