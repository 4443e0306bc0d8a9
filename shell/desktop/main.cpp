/*
 * Runs start-up and the main routine, then exits through endProgram with its status.
 */
#include "shell/desktop/main_routine.h"
#include "shell/desktop/startup.h"

int main() {
  endProgram(runStartup([](Keyboard& keyboard, Clock& clock) {
    DisplayFrameOutput output;
    runMainRoutine(keyboard, clock, output);
  }));
}
