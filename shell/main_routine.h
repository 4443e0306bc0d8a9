#pragma once
// What runs once the display is set up, until the user presses Escape.

class Clock;
class FrameOutput;
class Keyboard;

// The program's main routine: the frames go to the display.
void runMainRoutine(Keyboard& keyboard, Clock& clock);

// The same routine with the display half of the frames given, for tools that
// watch the program's own frames (the timing tool wraps the display's output).
void runMainRoutineWith(Keyboard& keyboard, Clock& clock, FrameOutput& output);
