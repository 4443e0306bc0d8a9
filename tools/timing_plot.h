#pragma once
// A picture of the timing tool's CSV: the time of each phase of every frame,
// stacked, with the refresh interval marked, drawn by gnuplot into a PNG next to
// the CSV. gnuplot is a program of its own, found on PATH; without it the CSV is
// still there to read, and the caller is told how to get the picture.

#include <string>

enum class PlotStatus {
  kDrawn,      // the picture is written
  kNoGnuplot,  // gnuplot is not on PATH: the message says how to install it
  kFailed,     // the CSV could not be read, or gnuplot failed: the message says why
};

struct PlotResult {
  PlotStatus status = PlotStatus::kFailed;
  std::string picture;  // the PNG's path
  std::string message;  // one line, empty when drawn
};

// particles-timing.csv gives particles-timing.png; a name not ending in .csv gets
// .png added.
std::string plotPathFor(const std::string& csvPath);

// The gnuplot commands that draw `csvPath` into `pngPath`; the refresh interval
// line is left out when refreshRate (Hz) is not above 0, as for a display that
// does not say its rate.
std::string timingPlotScript(const std::string& csvPath, const std::string& pngPath,
                             int refreshRate);

// Runs gnuplot on the script and waits for it to end.
PlotResult drawTimingPlot(const std::string& csvPath, int refreshRate);
