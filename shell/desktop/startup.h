#pragma once
// The program from launch to the main routine: working directory, the fullscreen
// question, the display, the projection and the GL state. Failures on the way are
// fatal errors; Cancel ends the program with status 0 before any window exists.

#include <functional>

#include "shell/application.h"

class Clock;
class Keyboard;

using MainRoutine = std::function<void(Keyboard& keyboard, Clock& clock)>;

// Runs start-up, then `mainRoutine` with the keyboard and clock of the display.
// Returns the exit status. Once the display is open, SIGINT, SIGTERM and SIGHUP
// are noted instead of ending the process (platform/termination.h): the main
// routine ends its loop, and the caller ends the process as killed by the signal
// with endProgram.
int runStartup(const MainRoutine& mainRoutine);

// Ends the program with `status`, or as killed by the signal that asked it to end,
// after closing the display.
[[noreturn]] void endProgram(int status);
