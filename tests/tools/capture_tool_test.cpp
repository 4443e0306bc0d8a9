// The capture tool seen from outside: exit statuses and messages, which files it
// writes, that they repeat byte for byte, what a saved frame shows, and that its
// videos are what players expect and show the same frames.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png/png_image.h"

namespace {

namespace fs = std::filesystem;

// The result of one run of the tool: `status` is its exit code, or -1 when it did not exit
// normally, and `out` and `err` hold all it wrote to standard output and standard error.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Reads a whole file as bytes; a file that cannot be opened gives an empty string, since the
// stream then yields no characters.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A directory of this test's own: ctest runs the cases of this file in parallel.
fs::path scratch() {
  // The directory is named after the running test, and anything left in it by an earlier run is
  // removed first so that old files cannot pass for new ones.
  const fs::path dir =
      fs::path(testing::TempDir()) /
      (std::string("capture_") + testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs the tool through the shell, so `args` is split and unquoted there (the `--video ''` case
// relies on this), and its two streams go to files in `dir` that are read back once it ends.
Outcome capture(const fs::path& dir, const std::string& args) {
  const std::string command = std::string(PARTICLES_CAPTURE) + " " + args + " >" +
                              (dir / "out").string() + " 2>" + (dir / "err").string();
  Outcome run;
  const int raw = std::system(command.c_str());
  // std::system returns a wait status; a tool ended by a signal counts as -1 rather than as some
  // exit code.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = slurp(dir / "out");
  run.err = slurp(dir / "err");
  return run;
}

// Sorted because a directory iterator gives no fixed order, and the tests compare whole lists.
std::vector<std::string> fileNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Every refusal must exit with 2, write nothing to standard output, name its own complaint and
// print the usage line; `bad.script` holds a line the script parser rejects.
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
      {"5 --video", "--video needs a file name ending in .mp4 or .webm"},
      {"5 --video ''", "--video needs a file name ending in .mp4 or .webm"},
      {"5 --video " + d + "/x.avi", "the name must end in .mp4 (H.264) or .webm (VP9)"},
      {"5 --video " + d + "/x.mp4 --video " + d + "/y.webm", "one --video at a time"},
      {"0 --video " + d + "/x.mp4", "a video needs FRAMES of 1 or more"},
      {"--video " + d + "/x.mp4", "expected FRAMES, an optional SCRIPT and an optional OUTDIR"},
      {"5 a b c --video " + d + "/x.mp4", "expected FRAMES, an optional SCRIPT and an optional"},
      {"5 --every 2 --video " + d + "/x.mp4", "--every chooses the PNG frames saved in OUTDIR"},
      {"5 --video " + d + "/no/such/x.webm", "cannot create the file: No such file or directory"},
      {"5 " + d + "/bad.script --video " + d + "/x.mp4", "line 1"},
  };
  // All the cases share `dir`, so a case that wrongly created output would show up in the checks
  // after the loop.
  for (const Case& c : cases) {
    const Outcome run = capture(dir, c.args);
    EXPECT_EQ(run.status, 2) << "args: " << c.args;
    EXPECT_TRUE(run.out.empty()) << "args: " << c.args;
    EXPECT_NE(run.err.find(c.complaint), std::string::npos) << c.args << " gave " << run.err;
    EXPECT_NE(run.err.find("usage: particles-capture"), std::string::npos) << c.args;
  }
  // The refusals must come before anything is written: no output directory and no video file for
  // any of them.
  EXPECT_FALSE(fs::exists(dir / "x")) << "an output directory was made for a refused command";
  for (const char* video : {"x.mp4", "y.webm", "x.avi"})
    EXPECT_FALSE(fs::exists(dir / video)) << "a video was left by a refused command";
}

TEST(CaptureTool, SameScriptGivesTheSameFiles) {
  const fs::path dir = scratch();
  // Help on, a palette change and the emitter turning: a frame with all of it drawn.
  std::ofstream(dir / "keys.script") << "2 down 72\n3 up 72\n4 down 51\n5 up 51\n6 down 68\n";
  // Twenty-five frames with `--every 8` save frames 8, 16 and 24, numbered from 1; frame 25 is run
  // but not saved.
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

// Escape is down in frame 4, so frame 4 never completes and only frames 1 to 3 are saved, even
// though 10 frames were asked for.
TEST(CaptureTool, EscapeEndsTheCaptureBeforeItsFrame) {
  const fs::path dir = scratch();
  std::ofstream(dir / "stop.script") << "4 down 27\n";
  const Outcome run =
      capture(dir, "10 " + (dir / "stop.script").string() + " " + (dir / "frames").string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fileNames(dir / "frames"),
            (std::vector<std::string>{"frame-000001.png", "frame-000002.png", "frame-000003.png"}));
}

// What a shell command wrote on standard output.
std::string outputOf(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  // A decoded 800 by 600 RGB picture is 1,440,000 bytes, so the loop reads it in many chunks until
  // fread returns 0.
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  pclose(pipe);
  return out;
}

// ffprobe's "key=value" lines for a video's stream and container.
std::map<std::string, std::string> probe(const fs::path& video) {
  // `-count_frames` makes ffprobe decode the stream to fill `nb_read_frames`, and
  // `noprint_wrappers` leaves plain `key=value` lines for the loop below.
  std::istringstream lines(outputOf(
      std::string(FFPROBE) +
      " -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,width,height,"
      "pix_fmt,r_frame_rate,avg_frame_rate,nb_read_frames -show_entries format=duration "
      "-of default=noprint_wrappers=1 '" +
      video.string() + "'"));
  std::map<std::string, std::string> fields;
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find('=');
    // Lines without `=` are skipped, and a key given twice keeps its last value.
    if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return fields;
}

// Picture `index` (from 0) of a video, decoded to RGB, top row first.
std::string decodedPicture(const fs::path& video, int index) {
  // The comma inside `eq(n,index)` is escaped so the filter parser does not take it as a
  // separator; `index` counts from 0, so index 9 is frame 10.
  return outputOf(std::string(FFMPEG) + " -v error -i '" + video.string() +
                  "' -vf 'select=eq(n\\," + std::to_string(index) +
                  ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
}

// Mean difference per channel between a decoded picture and a saved PNG frame.
double meanDifference(const std::string& rgb, const fs::path& png) {
  const ImageLoadResult loaded = loadPngImage(png.string());
  // A failed load or a size mismatch returns 1e9, far above every threshold, so the comparisons
  // that use it fail instead of reading out of range.
  if (!loaded.image ||
      rgb.size() != static_cast<std::size_t>(loaded.image->width) * loaded.image->height * 3)
    return 1e9;
  double sum = 0;
  for (std::size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
    // The decoded picture has 3 bytes per pixel and the PNG has 4, so the PNG's alpha byte is
    // skipped.
    for (std::size_t c = 0; c < 3; ++c)
      sum += std::abs(static_cast<std::uint8_t>(rgb[i * 3 + c]) - loaded.image->rgba[i * 4 + c]);
  }
  // Dividing by the number of channel samples, not pixels, gives the mean difference per channel
  // on a 0 to 255 scale.
  return sum / static_cast<double>(rgb.size());
}

TEST(CaptureTool, VideosPlayAsPlayersExpectAndRepeat) {
  const fs::path dir = scratch();
  std::ofstream(dir / "keys.script") << "2 down 72\n3 up 72\n4 down 51\n5 up 51\n6 down 68\n";
  const std::string script = (dir / "keys.script").string();
  const struct {
    const char* ending;
    const char* codec;
  } kinds[] = {{".mp4", "h264"}, {".webm", "vp9"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.ending);
    const fs::path first = dir / (std::string("first") + kind.ending);
    const fs::path second = dir / (std::string("second") + kind.ending);
    const fs::path frames = dir / (std::string("frames") + kind.ending);
    // PNG frames beside the video, and the video alone.
    for (const std::string& args :
         {"30 " + script + " --video " + first.string() + " --every 10 " + frames.string(),
          "30 " + script + " --video " + second.string()}) {
      const Outcome run = capture(dir, args);
      ASSERT_EQ(run.status, 0) << args << ": " << run.err;
      EXPECT_TRUE(run.out.empty() && run.err.empty()) << run.out << run.err;
    }
    EXPECT_EQ(fileNames(frames), (std::vector<std::string>{"frame-000010.png", "frame-000020.png",
                                                           "frame-000030.png"}));

    auto fields = probe(first);
    EXPECT_EQ(fields["codec_name"], kind.codec);
    EXPECT_EQ(fields["width"], "800");
    EXPECT_EQ(fields["height"], "600");
    EXPECT_EQ(fields["pix_fmt"], "yuv420p");
    EXPECT_EQ(fields["r_frame_rate"], "60/1");
    EXPECT_EQ(fields["avg_frame_rate"], "60/1");
    EXPECT_EQ(fields["nb_read_frames"], "30");
    ASSERT_FALSE(fields["duration"].empty());
    // Thirty frames at 60 per second last 0.5 s; the tolerance is one frame's length.
    EXPECT_NEAR(std::stod(fields["duration"]), 0.5, 0.5 / 60);
    // Playing starts at a key frame.
    EXPECT_EQ(outputOf(std::string(FFPROBE) +
                       " -v error -select_streams v:0 -read_intervals %+#1 -show_entries "
                       "frame=key_frame -of csv=p=0 '" +
                       first.string() + "'")
                  .substr(0, 1),
              "1");

    // The same script gives the same pictures.
    const auto md5s = [](const fs::path& video) {
      return outputOf(std::string(FFMPEG) + " -v error -i '" + video.string() + "' -f framemd5 -");
    };
    const std::string decoded = md5s(first);
    std::istringstream lines(decoded);
    int pictures = 0;
    // framemd5 output begins with `#` header lines, and each other line stands for one decoded
    // picture.
    for (std::string line; std::getline(lines, line);) pictures += line.rfind('#', 0) != 0;
    EXPECT_EQ(pictures, 30);
    EXPECT_EQ(decoded, md5s(second));

    // Picture 10 is frame 10 as the PNG shows it, upright and in its colours,
    // give or take the encoding: far closer to it than to frame 20, or to frame
    // 10 upside down.
    const std::string tenth = decodedPicture(first, 9);
    std::string upsideDown;
    // Rows are taken from 599 down to 0, 800 × 3 bytes each, to build the same picture turned
    // upside down.
    for (std::size_t row = 600; row-- > 0;) upsideDown += tenth.substr(row * 800 * 3, 800 * 3);
    const double same = meanDifference(tenth, frames / "frame-000010.png");
    const double later = meanDifference(tenth, frames / "frame-000020.png");
    const double flipped = meanDifference(upsideDown, frames / "frame-000010.png");
    // Encoding loss must stay under half a level per channel, and a later frame or a flipped
    // picture must be clearly further off than that.
    EXPECT_LT(same, 0.5);
    EXPECT_GT(later, 2 * same);
    EXPECT_GT(flipped, 5 * same);
  }
}

TEST(CaptureTool, ASignalEndsTheCaptureAndRemovesTheUnfinishedVideo) {
  const fs::path dir = scratch();
  const fs::path video = dir / "long.mp4";
  const std::string out = (dir / "out").string(), err = (dir / "err").string();
  // The tool is spawned directly, not through a shell, so `pid` is the tool itself and the signal
  // sent later reaches it; its two streams go to files.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string path = video.string();
  // 100000 frames keep the capture running long enough for it to be interrupted.
  char* const args[] = {const_cast<char*>(PARTICLES_CAPTURE), const_cast<char*>("100000"),
                        const_cast<char*>("--video"), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, PARTICLES_CAPTURE, &files, nullptr, args, environ), 0);
  posix_spawn_file_actions_destroy(&files);
  // Waits for the end, or ends the tool by its id after `seconds`.
  const auto finish = [pid](int seconds) {
    int status = 0;
    for (int tenths = 0; tenths < seconds * 10; ++tenths) {
      if (waitpid(pid, &status, WNOHANG) == pid) return status;
      usleep(100000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  };
  // The video is begun before the first frame runs.
  for (int tenths = 0; tenths < 600 && !fs::exists(video); ++tenths) usleep(100000);
  if (!fs::exists(video)) {
    finish(0);
    FAIL() << "no video was begun: " << slurp(err);
  }
  kill(pid, SIGINT);
  const int status = finish(60);
  ASSERT_NE(status, -1) << "the capture did not end within 60 s of SIGINT";
  // The wait status must report that the tool was ended by SIGINT, not that it exited with some
  // code of its own.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
  EXPECT_FALSE(fs::exists(video)) << "the unfinished video was left";
  // Neither stream may carry any message about the interruption.
  EXPECT_EQ(slurp(out) + slurp(err), "");
}

struct Pixel {
  int r, g, b, a;
};

// Pixels are stored row by row with 4 bytes each; `x` and `y` are not bounds-checked, so callers
// must stay inside the image.
Pixel at(const Image& image, int x, int y) {  // y from the top, as in the file
  const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Counts the pixels of the rectangle [x0, x1) by [y0, y1) that pass `test`.
template <typename Test>
int count(const Image& image, int x0, int y0, int x1, int y1, Test test) {
  // The rectangle excludes its far edges, so the count is at most (x1 − x0) × (y1 − y0).
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += test(at(image, x, y)) ? 1 : 0;
  }
  return n;
}

TEST(CaptureTool, AFrameShowsTheParticlesAndTheText) {
  const fs::path dir = scratch();
  // Without a script, 60 frames with `--every 60` save only frame 60.
  const Outcome run = capture(dir, "60 --every 60 " + (dir / "frames").string());
  ASSERT_EQ(run.status, 0) << run.err;
  const ImageLoadResult loaded = loadPngImage((dir / "frames" / "frame-000060.png").string());
  ASSERT_TRUE(loaded.image) << loaded.reason;
  const Image& image = *loaded.image;
  ASSERT_EQ(image.width, 800);
  ASSERT_EQ(image.height, 600);

  // A pixel counts as lit when its channels sum to more than 60; white needs each channel at 250
  // or more, and black needs all three channels at exactly zero.
  const auto lit = [](const Pixel& p) { return p.r + p.g + p.b > 60; };
  const auto white = [](const Pixel& p) { return p.r >= 250 && p.g >= 250 && p.b >= 250; };
  const auto black = [](const Pixel& p) { return p.r + p.g + p.b == 0; };
  // Fifty particles a few units from the emitter, at the centre of the picture.
  EXPECT_GT(count(image, 340, 240, 460, 360, lit), 100);
  // "50 particles on screen" at the top left, upright: its cell rows are white
  // near the top, not near the bottom, of the picture.
  EXPECT_GT(count(image, 0, 0, 200, 30, white), 100);
  // The same strip at the bottom of the picture must contain no white pixel, which would show if
  // the text were drawn upside down.
  EXPECT_EQ(count(image, 0, 570, 200, 600, white), 0);
  // Between the two, the background is black.
  EXPECT_EQ(count(image, 0, 60, 300, 200, black), 300 * 140);
}

}  // namespace
