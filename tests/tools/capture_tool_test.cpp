// The capture tool seen from outside: exit statuses and messages, which files it
// writes, that they repeat byte for byte, and what a saved frame shows.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/png/png_image.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A directory of this test's own: ctest runs the cases of this file in parallel.
fs::path scratch() {
  const fs::path dir =
      fs::path(testing::TempDir()) /
      (std::string("capture_") + testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

Outcome capture(const fs::path& dir, const std::string& args) {
  const std::string command = std::string(PARTICLES_CAPTURE) + " " + args + " >" +
                              (dir / "out").string() + " 2>" + (dir / "err").string();
  Outcome run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = slurp(dir / "out");
  run.err = slurp(dir / "err");
  return run;
}

std::vector<std::string> fileNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CaptureTool, BadArgumentsExitWithTwoAndSayWhy) {
  const fs::path dir = scratch();
  std::ofstream(dir / "file") << "not a directory";
  std::ofstream(dir / "bad.script") << "1 press 72\n";
  const std::string d = dir.string();
  struct Case {
    std::string args;
    const char* complaint;
  };
  const Case cases[] = {
      {"", "expected FRAMES"},
      {"5", "expected FRAMES"},
      {"5 a b " + d + "/x", "expected FRAMES"},
      {"abc " + d + "/x", "FRAMES must be a whole number"},
      {"12x " + d + "/x", "FRAMES must be a whole number"},
      {"-1 " + d + "/x", "unknown option -1"},
      {"5 --every 0 " + d + "/x", "--every takes a whole number, 1 or more"},
      {"5 --every -3 " + d + "/x", "--every takes a whole number, 1 or more"},
      {"5 --every two " + d + "/x", "--every takes a whole number, 1 or more"},
      {"5 " + d + "/x --every", "--every needs a number"},
      {"5 --fast " + d + "/x", "unknown option --fast"},
      {"5 " + d + "/missing.script " + d + "/x", "cannot read the script"},
      {"5 " + d + "/bad.script " + d + "/x", "line 1"},
      {"5 " + d + "/file", "is not a directory"},
      {"5 " + d + "/no/such/dir", "cannot create the output directory"},
  };
  for (const Case& c : cases) {
    const Outcome run = capture(dir, c.args);
    EXPECT_EQ(run.status, 2) << "args: " << c.args;
    EXPECT_TRUE(run.out.empty()) << "args: " << c.args;
    EXPECT_NE(run.err.find(c.complaint), std::string::npos) << c.args << " gave " << run.err;
    EXPECT_NE(run.err.find("usage: particles-capture"), std::string::npos) << c.args;
  }
  EXPECT_FALSE(fs::exists(dir / "x")) << "an output directory was made for a refused command";
}

TEST(CaptureTool, SameScriptGivesTheSameFiles) {
  const fs::path dir = scratch();
  // Help on, a palette change and the emitter turning: a frame with all of it drawn.
  std::ofstream(dir / "keys.script") << "2 down 72\n3 up 72\n4 down 51\n5 up 51\n6 down 68\n";
  const std::string args = "25 " + (dir / "keys.script").string() + " --every 8 ";
  for (const char* run : {"first", "second"}) {
    const Outcome outcome = capture(dir, args + (dir / run).string());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(outcome.out.empty() && outcome.err.empty()) << outcome.out << outcome.err;
  }
  const std::vector<std::string> expected = {"frame-000008.png", "frame-000016.png",
                                             "frame-000024.png"};
  ASSERT_EQ(fileNames(dir / "first"), expected);
  ASSERT_EQ(fileNames(dir / "second"), expected);
  for (const std::string& name : expected) {
    const std::string first = slurp(dir / "first" / name);
    EXPECT_GT(first.size(), 0u) << name;
    EXPECT_TRUE(first == slurp(dir / "second" / name)) << name << " differs between the runs";
  }
  // The frames do change: the particles move between them.
  EXPECT_NE(slurp(dir / "first" / expected[0]), slurp(dir / "first" / expected[2]));
}

TEST(CaptureTool, EscapeEndsTheCaptureBeforeItsFrame) {
  const fs::path dir = scratch();
  std::ofstream(dir / "stop.script") << "4 down 27\n";
  const Outcome run =
      capture(dir, "10 " + (dir / "stop.script").string() + " " + (dir / "frames").string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fileNames(dir / "frames"),
            (std::vector<std::string>{"frame-000001.png", "frame-000002.png", "frame-000003.png"}));
}

struct Pixel {
  int r, g, b, a;
};

Pixel at(const Image& image, int x, int y) {  // y from the top, as in the file
  const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Counts the pixels of the rectangle [x0, x1) by [y0, y1) that pass `test`.
template <typename Test>
int count(const Image& image, int x0, int y0, int x1, int y1, Test test) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += test(at(image, x, y)) ? 1 : 0;
  }
  return n;
}

TEST(CaptureTool, AFrameShowsTheParticlesAndTheText) {
  const fs::path dir = scratch();
  const Outcome run = capture(dir, "60 --every 60 " + (dir / "frames").string());
  ASSERT_EQ(run.status, 0) << run.err;
  const ImageLoadResult loaded = loadPngImage((dir / "frames" / "frame-000060.png").string());
  ASSERT_TRUE(loaded.image) << loaded.reason;
  const Image& image = *loaded.image;
  ASSERT_EQ(image.width, 800);
  ASSERT_EQ(image.height, 600);

  const auto lit = [](const Pixel& p) { return p.r + p.g + p.b > 60; };
  const auto white = [](const Pixel& p) { return p.r >= 250 && p.g >= 250 && p.b >= 250; };
  const auto black = [](const Pixel& p) { return p.r + p.g + p.b == 0; };
  // Fifty particles a few units from the emitter, at the centre of the picture.
  EXPECT_GT(count(image, 340, 240, 460, 360, lit), 100);
  // "50 particles on screen" at the top left, upright: its cell rows are white
  // near the top, not near the bottom, of the picture.
  EXPECT_GT(count(image, 0, 0, 200, 30, white), 100);
  EXPECT_EQ(count(image, 0, 570, 200, 600, white), 0);
  // Between the two, the background is black.
  EXPECT_EQ(count(image, 0, 60, 300, 200, black), 300 * 140);
}

}  // namespace
