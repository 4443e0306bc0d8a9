#include "platform/termination.h"

#include <signal.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t noted = 0;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only a store to a sig_atomic_t: safe at any point of the program.
void note(int signal) { noted = signal; }

void setAction(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void catchTerminationSignals() {
  // SA_RESTART: a system call that the signal interrupts goes on; the frame loop
  // sees the note within a frame.
  for (const int signal : kSignals) setAction(signal, note, SA_RESETHAND | SA_RESTART);
}

int terminationSignal() { return noted; }

void stopCatchingTerminationSignals() {
  for (const int signal : kSignals) setAction(signal, SIG_DFL, 0);
}

void endAsKilledBy(int signal) {
  if (signal == 0) return;
  setAction(signal, SIG_DFL, 0);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached for a signal whose default action ends the process
}
