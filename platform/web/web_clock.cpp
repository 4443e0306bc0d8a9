#include "platform/web/web_clock.h"

#include <emscripten.h>

std::uint32_t WebClock::milliseconds() {
  // Whole milliseconds, wrapping as the desktop's 32-bit count does.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now()));
}
