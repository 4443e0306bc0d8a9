// Preloaded into particles-record by record_e2e.py: every SDL_PumpEvents of the
// program, one in each keyboard query, first waits 0.3 ms. The 29 queries of a
// frame then spread over most of it, instead of the 60 microseconds they take
// otherwise, and keys typed while the frames run land between the queries of a
// frame, as they can on a busy machine. Nothing else changes: the program's own
// code runs as it is.

#include <dlfcn.h>

#include <ctime>

extern "C" void SDL_PumpEvents() {
  using Pump = void (*)();
  static const auto real = reinterpret_cast<Pump>(dlsym(RTLD_NEXT, "SDL_PumpEvents"));
  const timespec pause{0, 300000};
  nanosleep(&pause, nullptr);
  real();
}
