// The timing plot drawn by the real gnuplot into a PNG, and what the caller hears
// when gnuplot is missing, fails or cannot read the CSV.

#include "tools/timing_plot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A directory of this test's own: ctest runs the cases of this file in parallel.
fs::path scratch() {
  const fs::path dir =
      fs::path(testing::TempDir()) /
      (std::string("plot_") + testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A run of `frames` frames as particles-timing writes it: the draw grows as the
// pool fills, present waits out the rest of a 60 Hz refresh, and every 97th frame
// misses one.
void writeCsv(const fs::path& path, int frames) {
  std::ofstream csv(path);
  csv << "frame,controls_us,update_us,draw_us,text_us,present_us,frame_us\n";
  for (int f = 1; f <= frames; ++f) {
    const int controls = 20 + f % 40, update = 900 + (f * 37) % 300 + 3 * f;
    const int draw = 5000 + (f * 53) % 1500 + 10 * f, text = 400 + (f * 11) % 100;
    int present = 16667 - (controls + update + draw + text) - 20;
    if (present < 100) present = 100;
    if (f % 97 == 0) present += 16667;
    const int total = controls + update + draw + text + present + 15;
    csv << f << ',' << controls << ',' << update << ',' << draw << ',' << text << ',' << present
        << ',' << total << '\n';
  }
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

TEST(TimingPlot, DrawsAPngNextToTheCsv) {
  // Quotes and spaces in the name: gnuplot gets it as written.
  const fs::path dir = scratch() / "it's a run";
  fs::create_directories(dir);
  const fs::path csv = dir / "particles-timing.csv";
  writeCsv(csv, 400);
  const fs::path png = dir / "particles-timing.png";
  std::ofstream(png) << "left from an earlier run";

  const PlotResult result = drawTimingPlot(csv.string(), 60);
  ASSERT_EQ(result.status, PlotStatus::kDrawn) << result.message;
  EXPECT_EQ(result.picture, png.string());
  EXPECT_EQ(result.message, "");
  // A PNG's signature, then its first chunk, IHDR, with the size asked of gnuplot,
  // and its last, IEND: a whole picture, not the stale file.
  const std::string bytes = slurp(png);
  ASSERT_GT(bytes.size(), 10000u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  EXPECT_EQ(bigEndian(bytes, 16), 1280u);
  EXPECT_EQ(bigEndian(bytes, 20), 720u);
  EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND");
}

TEST(TimingPlot, PictureIsNamedAfterTheCsv) {
  const struct {
    const char* csv;
    const char* picture;
  } cases[] = {
      {"particles-timing.csv", "particles-timing.png"},
      {"/tmp/run 2/t.csv", "/tmp/run 2/t.png"},
      {"timing", "timing.png"},
      {"timing.CSV", "timing.CSV.png"},
      {"dir.csv/times", "dir.csv/times.png"},
      {".csv", ".csv.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(plotPathFor(c.csv), c.picture) << c.csv;
}

TEST(TimingPlot, ScriptMarksTheRefreshIntervalWhenKnown) {
  const struct {
    int rate;
    const char* line;  // in the plot command
    const char* scale;
  } cases[] = {
      {60, "16.6667 with lines dt 2 lw 2 lc rgb '#d62728' title 'refresh interval 16.7 ms'",
       "set yrange [0 : * < 66.667]"},
      {144, "6.9444 with lines dt 2 lw 2 lc rgb '#d62728' title 'refresh interval 6.9 ms'",
       "set yrange [0 : * < 27.778]"},
  };
  for (const auto& c : cases) {
    const std::string script = timingPlotScript("t.csv", "t.png", c.rate);
    EXPECT_NE(script.find(c.line), std::string::npos) << script;
    EXPECT_NE(script.find(c.scale), std::string::npos) << script;
  }
  const std::string unknown = timingPlotScript("t.csv", "t.png", 0);
  EXPECT_EQ(unknown.find("refresh"), std::string::npos) << unknown;
  EXPECT_NE(unknown.find("set yrange [0 : * < 100.000]"), std::string::npos) << unknown;
}

// PATH for one test, put back when it ends.
class PathSetting {
 public:
  explicit PathSetting(const std::string& path) : saved_(std::getenv("PATH")) {
    setenv("PATH", path.c_str(), 1);
  }
  ~PathSetting() { setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

void writeProgram(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
  fs::permissions(path, fs::perms::owner_all);
}

TEST(TimingPlot, SaysWhyThereIsNoPicture) {
  const fs::path dir = scratch();
  const fs::path csv = dir / "t.csv";
  writeCsv(csv, 50);
  fs::create_directories(dir / "empty" / "bin");
  fs::create_directories(dir / "failing" / "bin");
  // Stand-ins for gnuplot: one that reads its script and fails as gnuplot does,
  // one that quits at once without reading or drawing, and one that dies.
  writeProgram(dir / "failing" / "bin" / "gnuplot",
               "#!/bin/sh\ncat >/dev/null\n"
               "echo '         plot csv skip 1' >&2\n"
               "echo '\"<stdin>\" line 17: all points y value undefined!' >&2\nexit 1\n");
  fs::create_directories(dir / "quitting" / "bin");
  writeProgram(dir / "quitting" / "bin" / "gnuplot", "#!/bin/sh\nexit 0\n");
  fs::create_directories(dir / "dying" / "bin");
  writeProgram(dir / "dying" / "bin" / "gnuplot", "#!/bin/sh\nkill -9 $$\n");
  // The same name, but not a program: the search goes past it to the next.
  fs::create_directories(dir / "plain" / "gnuplot");

  const struct {
    std::string path;
    PlotStatus status;
    std::string message;
  } cases[] = {
      {(dir / "empty" / "bin").string(), PlotStatus::kNoGnuplot,
       "cannot draw the plot: gnuplot is not installed (apt-get install gnuplot-nox)"},
      {(dir / "plain").string() + ":" + (dir / "empty" / "bin").string(), PlotStatus::kNoGnuplot,
       "cannot draw the plot: gnuplot is not installed (apt-get install gnuplot-nox)"},
      {(dir / "plain").string() + ":" + (dir / "failing" / "bin").string(), PlotStatus::kFailed,
       "cannot draw the plot " + (dir / "t.png").string() +
           ": gnuplot failed with status 1: \"<stdin>\" line 17: all points y value undefined!"},
      {(dir / "quitting" / "bin").string(), PlotStatus::kFailed,
       "cannot draw the plot " + (dir / "t.png").string() + ": gnuplot wrote no picture"},
      {(dir / "dying" / "bin").string(), PlotStatus::kFailed,
       "cannot draw the plot " + (dir / "t.png").string() + ": gnuplot was ended by signal 9"},
  };
  for (const auto& c : cases) {
    const PathSetting path(c.path);
    // A picture of an earlier run must not pass for one of this run.
    std::ofstream(dir / "t.png") << "left from an earlier run";
    const PlotResult result = drawTimingPlot(csv.string(), 60);
    EXPECT_EQ(result.status, c.status) << c.path;
    EXPECT_EQ(result.message, c.message) << c.path;
    EXPECT_FALSE(fs::exists(dir / "t.png")) << c.path;
  }
  // A file that is not a timing CSV with frames in it: said before any gnuplot
  // is looked for.
  const PathSetting path((dir / "empty" / "bin").string());
  std::ofstream(dir / "other.csv") << "a,b,c\n1,2,3\n";
  std::ofstream(dir / "header-only.csv")
      << "frame,controls_us,update_us,draw_us,text_us,present_us,frame_us\n";
  const struct {
    std::string csv;
    std::string message;
  } files[] = {
      {"none.csv", "cannot read " + (dir / "none.csv").string() + ": No such file or directory"},
      {"other.csv", (dir / "other.csv").string() +
                        " is not a timing CSV: its first line is not "
                        "frame,controls_us,update_us,draw_us,text_us,present_us,frame_us"},
      {"header-only.csv", (dir / "header-only.csv").string() + " has no frames"},
  };
  for (const auto& f : files) {
    const PlotResult result = drawTimingPlot((dir / f.csv).string(), 60);
    EXPECT_EQ(result.status, PlotStatus::kFailed) << f.csv;
    EXPECT_EQ(result.message, "cannot draw the plot: " + f.message);
  }
}

// A gnuplot that ends before it reads its script closes the pipe under the
// writer; the write's SIGPIPE must not end the caller. The stand-in usually ends
// after the script is written, so it is run many times to meet the case.
TEST(TimingPlot, AGnuplotThatQuitsAtOnceDoesNotEndTheCaller) {
  const fs::path dir = scratch();
  writeCsv(dir / "t.csv", 50);
  writeProgram(dir / "gnuplot", "#!/bin/sh\nexec 0<&-\nexit 4\n");
  const PathSetting path(dir.string());
  for (int run = 0; run < 30; ++run) {
    const PlotResult result = drawTimingPlot((dir / "t.csv").string(), 60);
    ASSERT_EQ(result.message, "cannot draw the plot " + (dir / "t.png").string() +
                                  ": gnuplot failed with status 4");
  }
}

TEST(TimingPlot, PassesOnWhatTheRealGnuplotSays) {
  // A directory where the picture would go: gnuplot cannot open its output.
  const fs::path dir = scratch();
  writeCsv(dir / "t.csv", 50);
  fs::create_directories(dir / "t.png");
  const PlotResult result = drawTimingPlot((dir / "t.csv").string(), 60);
  EXPECT_EQ(result.status, PlotStatus::kFailed);
  EXPECT_EQ(result.message, "cannot draw the plot " + (dir / "t.png").string() +
                                ": gnuplot failed with status 1: system error: Is a directory");
}

}  // namespace
