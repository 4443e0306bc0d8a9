#pragma once
// Encoding the frames of a run into a video file in-process, with FFmpeg's
// libraries: H.264 in MP4 or VP9 in WebM, 4:2:0, at a fixed frame rate, with the
// settings fixed so the same frames give the same file on the same software stack.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class VideoEncoder {
 public:
  VideoEncoder();
  // Removes a file that was created but not finished. Without its trailer an MP4
  // has no index and does not play, and a WebM has no cues and no duration; either
  // would pass for a result that the run never produced.
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Creates `path` (replacing a file of that name) for width by height pixels at
  // framesPerSecond. The ending chooses the codec: .mp4 gives H.264, .webm gives
  // VP9 (in any letter case). Width and height must be even, as 4:2:0 halves
  // both for the colour. Returns the reason when the file cannot be made.
  std::optional<std::string> open(const std::string& path, int width, int height,
                                  int framesPerSecond);

  // Encodes one frame: width * height pixels of 3 bytes (R, G, B), rows packed,
  // the bottom row first as glReadPixels gives them. Returns the reason on
  // failure. After any failure the file is removed at once, and every later
  // call gives the same reason.
  std::optional<std::string> addFrame(const std::uint8_t* bottomUpRgb);

  // Encodes what the encoder still holds back, completes and closes the file.
  // Only a regular file is ever removed, never a device the path names.
  std::optional<std::string> finish();

  // Frames handed to addFrame since open.
  std::int64_t framesAdded() const;

 private:
  struct State;  // FFmpeg's objects, kept out of this header
  std::unique_ptr<State> state_;
};
