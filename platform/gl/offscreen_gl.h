#pragma once
// An OpenGL context with no window: Mesa's software renderer draws into memory of
// the process. It stands in for the display where frames are to be saved rather
// than shown; its "presentation" is finishing the drawing and reading it back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class OffscreenDisplay {
 public:
  OffscreenDisplay() = default;
  ~OffscreenDisplay();
  OffscreenDisplay(const OffscreenDisplay&) = delete;
  OffscreenDisplay& operator=(const OffscreenDisplay&) = delete;

  // Creates a compatibility-profile context of width by height pixels with a
  // depth buffer, like the window's, and makes it current. Returns the reason
  // when it could not.
  std::optional<std::string> open(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Waits for every drawing command: the frame is complete, as after a swap.
  void finishFrame() const;

  // Finishes the frame, then copies the colour buffer into `rgb`:
  // 3 bytes per pixel, rows packed, the bottom row first as GL counts. `rgb` must
  // hold width * height * 3 bytes.
  void readFrame(std::vector<std::uint8_t>& rgb) const;

 private:
  void* context_ = nullptr;  // the OSMesa context
  std::vector<std::uint8_t> buffer_;
  int width_ = 0;
  int height_ = 0;
};
