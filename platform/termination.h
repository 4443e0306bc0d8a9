#pragma once
// SIGINT, SIGTERM and SIGHUP as requests to end: the handler only notes the
// signal, the frame loop ends the program in order (the frame in progress, the
// pointer, the display and the desktop's mode), and then the process ends as
// killed by that signal, so that shells and service managers see the usual
// status.

// Catches the three signals from now on. Each handler is reset to the default
// action as it runs, so the same signal a second time ends the process at once.
void catchTerminationSignals();

// The signal that asked the program to end, or 0.
int terminationSignal();

// Puts back the default action of all three signals: once the program has begun
// to end, a second signal of any of them ends it at once.
void stopCatchingTerminationSignals();

// Ends the process as killed by `signal`: its default action back, and the signal
// raised again. Returns only for 0.
void endAsKilledBy(int signal);
