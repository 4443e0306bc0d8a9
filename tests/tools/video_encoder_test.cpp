// The video encoder's files, read back with FFmpeg's own programs as a player
// would: what ffprobe says of the stream, the pictures ffmpeg decodes from it,
// that they repeat byte for byte, and the reasons given for files that cannot be
// made or written.

#include "tools/video_encoder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kRate = 60;
constexpr int kFrames = 30;

// A directory of this test's own: ctest runs the cases of this file in parallel.
fs::path scratch() {
  const fs::path dir =
      fs::path(testing::TempDir()) /
      (std::string("video_") + testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs a shell command to its end and returns what it wrote on standard output.
std::string run(const std::string& command, int* status = nullptr) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  const int raw = pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Square {
  int x, y;    // top left corner in the picture, y from the top; even, so that
               // the 2x2 colour blocks of 4:2:0 never straddle an edge
  int dx, dy;  // pixels per frame
  std::uint8_t r, g, b;
};

// Three squares of 64 pixels on black: red moving right near the top, green moving
// down on the left, blue still at the bottom right. No symmetry, so a picture
// upside down or mirrored does not pass for the right one.
constexpr Square kSquares[] = {
    {40, 40, 8, 0, 255, 0, 0}, {100, 200, 0, 6, 0, 255, 0}, {600, 460, 0, 0, 0, 0, 255}};
constexpr int kSide = 64;

// Frame f as the tools hand it over: bottom row first.
std::vector<std::uint8_t> bottomUpFrame(int f) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3, 0);
  for (const Square& s : kSquares) {
    for (int y = s.y + s.dy * f; y < s.y + s.dy * f + kSide; ++y) {
      const int row = kHeight - 1 - y;
      for (int x = s.x + s.dx * f; x < s.x + s.dx * f + kSide; ++x) {
        std::uint8_t* p = &rgb[(static_cast<std::size_t>(row) * kWidth + x) * 3];
        p[0] = s.r;
        p[1] = s.g;
        p[2] = s.b;
      }
    }
  }
  return rgb;
}

// The first failure of open, every addFrame and finish.
std::optional<std::string> encode(const fs::path& path, int frames = kFrames) {
  VideoEncoder encoder;
  if (auto reason = encoder.open(path.string(), kWidth, kHeight, kRate)) return reason;
  for (int f = 0; f < frames; ++f) {
    if (auto reason = encoder.addFrame(bottomUpFrame(f).data())) return reason;
  }
  return encoder.finish();
}

// ffprobe's "key=value" lines for the video stream and the container.
std::map<std::string, std::string> probe(const fs::path& path) {
  const std::string out = run(
      std::string(FFPROBE) +
      " -v error -count_frames -select_streams v:0 -show_entries "
      "stream=codec_name,profile,width,height,r_frame_rate,avg_frame_rate,nb_read_frames,pix_fmt"
      " -show_entries format=duration -of default=noprint_wrappers=1 " +
      quoted(path));
  std::map<std::string, std::string> fields;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find('=');
    if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return fields;
}

// The top-level boxes of an MP4 file, in order.
std::vector<std::string> mp4Boxes(const std::string& bytes) {
  std::vector<std::string> boxes;
  for (std::size_t at = 0; at + 8 <= bytes.size();) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[at + i]); };
    const std::uint32_t size = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
    boxes.push_back(bytes.substr(at + 4, 4));
    if (size < 8) break;  // 0 (to the end) and 1 (64-bit size) do not occur here
    at += size;
  }
  return boxes;
}

struct Kind {
  const char* ending;
  const char* codec;
  const char* profile;
};
constexpr Kind kKinds[] = {{".mp4", "h264", "High"}, {".webm", "vp9", "Profile 0"}};

TEST(VideoEncoder, WritesWhatPlayersExpect) {
  const fs::path dir = scratch();
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.ending);
    const fs::path path = dir / (std::string("squares") + kind.ending);
    ASSERT_EQ(encode(path), std::nullopt);

    auto fields = probe(path);
    EXPECT_EQ(fields["codec_name"], kind.codec);
    EXPECT_EQ(fields["profile"], kind.profile);
    EXPECT_EQ(fields["width"], "800");
    EXPECT_EQ(fields["height"], "600");
    EXPECT_EQ(fields["pix_fmt"], "yuv420p");
    EXPECT_EQ(fields["r_frame_rate"], "60/1");
    EXPECT_EQ(fields["avg_frame_rate"], "60/1");
    EXPECT_EQ(fields["nb_read_frames"], std::to_string(kFrames));
    ASSERT_FALSE(fields["duration"].empty());
    EXPECT_NEAR(std::stod(fields["duration"]), 0.5, 1.0 / kRate);

    // Decoding starts at a key frame, and half a second needs no other one. A
    // frame's line may be followed by lines of its side data.
    std::istringstream frames(run(std::string(FFPROBE) +
                                  " -v error -select_streams v:0 -show_entries "
                                  "frame=key_frame,pict_type -of csv=p=0 " +
                                  quoted(path)));
    std::vector<std::string> types;  // "1,I" for a key frame, "0,P", "0,B"
    for (std::string line; std::getline(frames, line);) {
      if (line.size() >= 3 && (line[0] == '0' || line[0] == '1') && line[1] == ',')
        types.push_back(line.substr(0, 3));
    }
    ASSERT_EQ(types.size(), static_cast<std::size_t>(kFrames));
    EXPECT_EQ(types[0], "1,I");
    EXPECT_EQ(std::count_if(types.begin(), types.end(), [](auto& t) { return t[0] == '1'; }), 1);
  }
  // The MP4's index comes before the pictures: a browser plays it while loading.
  const std::vector<std::string> boxes = mp4Boxes(slurp(dir / "squares.mp4"));
  const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
  const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
  ASSERT_TRUE(moov != boxes.end() && mdat != boxes.end());
  EXPECT_LT(moov, mdat);
}

// Decodes picture `index` of the file to RGB, top row first.
std::vector<std::uint8_t> decodedPicture(const fs::path& path, int index) {
  const std::string out =
      run(std::string(FFMPEG) + " -v error -i " + quoted(path) + " -vf 'select=eq(n\\," +
          std::to_string(index) + ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
  return std::vector<std::uint8_t>(out.begin(), out.end());
}

TEST(VideoEncoder, PicturesComeBackUprightInTheirColours) {
  const fs::path dir = scratch();
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.ending);
    const fs::path path = dir / (std::string("squares") + kind.ending);
    ASSERT_EQ(encode(path), std::nullopt);
    for (const int f : {0, kFrames - 1}) {
      SCOPED_TRACE("frame " + std::to_string(f));
      const std::vector<std::uint8_t> decoded = decodedPicture(path, f);
      ASSERT_EQ(decoded.size(), static_cast<std::size_t>(kWidth) * kHeight * 3);
      // The input turned top row first, as the decoder gives pictures.
      const std::vector<std::uint8_t> input = bottomUpFrame(f);
      const std::size_t stride = static_cast<std::size_t>(kWidth) * 3;
      double difference = 0;
      for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* want = &input[(kHeight - 1 - y) * stride];
        const std::uint8_t* got = &decoded[y * stride];
        for (std::size_t i = 0; i < stride; ++i) difference += std::abs(want[i] - got[i]);
      }
      // Lossy, but close: a picture upside down gives over 4 here.
      EXPECT_LT(difference / decoded.size(), 0.5);
      // The middle of each square keeps its colour: the conversion and the colour
      // matrix the stream names agree.
      for (const Square& s : kSquares) {
        const int x = s.x + s.dx * f + kSide / 2, y = s.y + s.dy * f + kSide / 2;
        const std::uint8_t* p = &decoded[static_cast<std::size_t>(y) * stride + x * 3];
        EXPECT_NEAR(p[0], s.r, 4) << "square at " << s.x << "," << s.y;
        EXPECT_NEAR(p[1], s.g, 4) << "square at " << s.x << "," << s.y;
        EXPECT_NEAR(p[2], s.b, 4) << "square at " << s.x << "," << s.y;
      }
    }
  }
}

TEST(VideoEncoder, SameFramesGiveTheSameFile) {
  const fs::path dir = scratch();
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.ending);
    const fs::path first = dir / (std::string("first") + kind.ending);
    const fs::path second = dir / (std::string("second") + kind.ending);
    ASSERT_EQ(encode(first), std::nullopt);
    ASSERT_EQ(encode(second), std::nullopt);
    // Decoded pictures first: they must agree even where containers could not.
    const auto md5s = [](const fs::path& path) {
      return run(std::string(FFMPEG) + " -v error -i " + quoted(path) + " -f framemd5 -");
    };
    const std::string decoded = md5s(first);
    std::istringstream lines(decoded);
    int pictures = 0;
    for (std::string line; std::getline(lines, line);) pictures += line.rfind('#', 0) != 0;
    EXPECT_EQ(pictures, kFrames);
    EXPECT_EQ(decoded, md5s(second));
    const std::string bytes = slurp(first);
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_TRUE(bytes == slurp(second)) << "the files differ";
    // No version of FFmpeg's libraries in the file ("Lavf59.27.100"), which would
    // change its bytes with every FFmpeg update.
    for (auto at = bytes.find("Lavf"); at != std::string::npos; at = bytes.find("Lavf", at + 1))
      EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(bytes[at + 4]))) << "at byte " << at;
  }
}

// Whether anything, a dangling link too, has this name.
bool presentAt(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

TEST(VideoEncoder, RefusesWhatItCannotMakeAndSaysWhy) {
  const fs::path dir = scratch();
  struct Case {
    fs::path path;
    int width, height, rate;
    const char* reason;
  };
  const Case cases[] = {
      {dir / "clip.avi", 800, 600, 60, "the name must end in .mp4 (H.264) or .webm (VP9)"},
      {dir / "clip", 800, 600, 60, "the name must end in .mp4 (H.264) or .webm (VP9)"},
      {dir / ".mp4x", 800, 600, 60, "the name must end in .mp4 (H.264) or .webm (VP9)"},
      {dir / "odd.mp4", 801, 600, 60, "must be even and positive for 4:2:0 video, not 801x600"},
      {dir / "none.webm", 0, 600, 60, "must be even and positive for 4:2:0 video, not 0x600"},
      {dir / "still.mp4", 800, 600, 0, "the frame rate must be 1 to 1000"},
      {dir / "no" / "such" / "dir.mp4", 800, 600, 60, "cannot create the file: No such file"},
      {dir / "no" / "such" / "dir.webm", 800, 600, 60, "cannot create the file: No such file"},
  };
  for (const Case& c : cases) {
    VideoEncoder encoder;
    const auto reason = encoder.open(c.path.string(), c.width, c.height, c.rate);
    ASSERT_TRUE(reason) << c.path;
    EXPECT_EQ(reason->rfind(c.path.string() + ": ", 0), 0u) << *reason;
    EXPECT_NE(reason->find(c.reason), std::string::npos) << *reason;
    EXPECT_EQ(reason->find('\n'), std::string::npos) << *reason;
    // Every later call repeats the reason instead of touching a half-made encoder.
    EXPECT_EQ(encoder.addFrame(bottomUpFrame(0).data()), reason);
    EXPECT_EQ(encoder.finish(), reason);
    EXPECT_FALSE(presentAt(c.path)) << c.path;
  }
  VideoEncoder unopened;
  EXPECT_EQ(unopened.addFrame(bottomUpFrame(0).data()), "the video encoder is not open");
  EXPECT_EQ(unopened.finish(), "the video encoder is not open");
}

TEST(VideoEncoder, OnlyAFinishedFileStays) {
  const fs::path dir = scratch();
  const std::vector<std::uint8_t> frame = bottomUpFrame(0);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.ending);
    const fs::path dropped = dir / (std::string("dropped") + kind.ending);
    {
      VideoEncoder encoder;
      ASSERT_EQ(encoder.open(dropped.string(), kWidth, kHeight, kRate), std::nullopt);
      for (int f = 0; f < 5; ++f) ASSERT_EQ(encoder.addFrame(frame.data()), std::nullopt);
      EXPECT_TRUE(presentAt(dropped));
    }
    EXPECT_FALSE(presentAt(dropped)) << "an unfinished file was left";

    const fs::path kept = dir / (std::string("kept") + kind.ending);
    VideoEncoder encoder;
    ASSERT_EQ(encoder.open(kept.string(), kWidth, kHeight, kRate), std::nullopt);
    ASSERT_EQ(encoder.addFrame(frame.data()), std::nullopt);
    ASSERT_EQ(encoder.finish(), std::nullopt);
    EXPECT_EQ(encoder.framesAdded(), 1);
    // Late calls are refused and leave the finished file alone.
    EXPECT_EQ(encoder.addFrame(frame.data()), kept.string() + ": the video is already finished");
    EXPECT_EQ(encoder.finish(), kept.string() + ": the video is already finished");
    // One picture lasts one frame interval: no neighbour tells the muxer so.
    auto fields = probe(kept);
    EXPECT_EQ(fields["nb_read_frames"], "1");
    ASSERT_FALSE(fields["duration"].empty());
    EXPECT_NEAR(std::stod(fields["duration"]), 1.0 / kRate, 0.001);
  }
}

// The limit on a file's size that this process may write, lowered for one scope:
// writing past it fails with EFBIG, as writing to a full disk fails with ENOSPC,
// on a regular file that a test can make without mounting a small disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedSignal_);
  }

 private:
  rlimit saved_{};
  void (*savedSignal_)(int) = nullptr;
};

TEST(VideoEncoder, AWriteFailureIsReportedAndOnlyARegularFileRemoved) {
  const fs::path dir = scratch();
  const std::vector<std::uint8_t> frame = bottomUpFrame(0);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.ending);
    // /dev/full takes the file and fails every write with ENOSPC; a link with
    // the right ending chooses the codec. Neither the link nor the device goes.
    const fs::path full = dir / (std::string("full") + kind.ending);
    fs::create_symlink("/dev/full", full);
    const auto reason = encode(full);
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->rfind(full.string() + ": ", 0), 0u) << *reason;
    EXPECT_NE(reason->find("No space left on device"), std::string::npos) << *reason;
    EXPECT_TRUE(fs::is_symlink(full)) << "the link was removed";
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    // A regular file that cannot grow is gone as soon as the failure is told.
    const fs::path capped = dir / (std::string("capped") + kind.ending);
    VideoEncoder encoder;
    std::optional<std::string> failure;
    {
      const FileSizeLimit limit(1024);
      failure = encoder.open(capped.string(), kWidth, kHeight, kRate);
      for (int f = 0; f < kFrames && !failure; ++f) failure = encoder.addFrame(frame.data());
      if (!failure) failure = encoder.finish();
    }
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("File too large"), std::string::npos) << *failure;
    EXPECT_FALSE(presentAt(capped));
  }
}

}  // namespace
