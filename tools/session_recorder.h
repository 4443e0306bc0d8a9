#pragma once
// A live session of the demo taken down as a key script (tools/key_script.h):
// the answer of every keyboard query and every reading of the clock, each under
// the frame that asked. The recorder stands between the demo and the keyboard,
// clock and frame output it runs with; a frame ends with its presentation, so
// the queries and readings after the n-th presentation belong to frame n + 1.
//
// The window system's events are taken in inside each query, so a key can go
// down between two queries of one frame: the keys asked before it see the frame
// without it, the ones after see it. Recording the answers, not the events,
// keeps that exactly; the program asks about each key once a frame, so a frame
// and a key name one answer, which the replay gives back.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "shell/frame_loop.h"
#include "tools/key_script.h"

class SessionRecorder {
 public:
  SessionRecorder(Keyboard& keyboard, Clock& clock, FrameOutput& output);
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // What the demo runs with instead of the three it wraps.
  Keyboard& keyboard() { return keyboard_; }
  Clock& clock() { return clock_; }
  FrameOutput& output() { return output_; }

  // Frames presented so far.
  long long framesCompleted() const { return presented_; }

  // The recording so far: held runs by their first frame, presses and readings
  // in the order they came. Keys still held are held up to their last query.
  KeyScript script() const;

  // A key asked twice in one frame with answers the script cannot give back
  // (two counts of presses, or held and then not): the first such, said in a
  // line. The program asks each key once a frame, so this stays empty unless
  // that changes.
  const std::optional<std::string>& unrepeatable() const { return unrepeatable_; }

 private:
  class Keys final : public Keyboard {
   public:
    explicit Keys(SessionRecorder& recorder, Keyboard& inner)
        : recorder_(recorder), inner_(inner) {}
    int pressed(int code) override;
    bool held(int code) override;

   private:
    SessionRecorder& recorder_;
    Keyboard& inner_;
  };
  class Readings final : public Clock {
   public:
    explicit Readings(SessionRecorder& recorder, Clock& inner)
        : recorder_(recorder), inner_(inner) {}
    std::uint32_t milliseconds() override;

   private:
    SessionRecorder& recorder_;
    Clock& inner_;
  };
  class Frames final : public FrameOutput {
   public:
    explicit Frames(SessionRecorder& recorder, FrameOutput& inner)
        : recorder_(recorder), inner_(inner) {}
    void beginFrame() override { inner_.beginFrame(); }
    void drawParticles(ParticleSystem& system) override { inner_.drawParticles(system); }
    void beginText() override { inner_.beginText(); }
    void drawOverlay(const std::vector<OverlayLine>& lines) override { inner_.drawOverlay(lines); }
    void present() override;

   private:
    SessionRecorder& recorder_;
    FrameOutput& inner_;
  };

  long long frame() const { return presented_ + 1; }
  void notePressed(int code, int count);
  void noteHeld(int code, bool held);
  void noteTwice(int code, const char* how);

  Keys keyboard_;
  Readings clock_;
  Frames output_;
  long long presented_ = 0;
  KeyScript script_;  // closed held runs, presses and readings
  // Per key: the frame that opened its current held run and the last frame of it
  // (0: not held), the last frame it answered held and how, the last frame it
  // answered presses.
  std::array<long long, KeyState::kCodes> heldFrom_{};
  std::array<long long, KeyState::kCodes> heldTo_{};
  std::array<long long, KeyState::kCodes> heldAsked_{};
  std::array<bool, KeyState::kCodes> heldAnswer_{};
  std::array<long long, KeyState::kCodes> pressesAnswered_{};
  std::optional<std::string> unrepeatable_;
};
