#include "tools/session_recorder.h"

#include <algorithm>

namespace {

// An hour of readings at 60 frames a second, a little over one a frame.
constexpr std::size_t kReservedReadings = std::size_t{60} * 60 * 60 * 9 / 8;

bool validCode(int code) { return code >= 0 && code < KeyState::kCodes; }

}  // namespace

SessionRecorder::SessionRecorder(Keyboard& keyboard, Clock& clock, FrameOutput& output)
    : keyboard_(*this, keyboard), clock_(*this, clock), output_(*this, output) {
  // An hour of readings, a little over one a frame, reserved up front: the
  // recording allocates nothing per frame until then. Held runs and presses come
  // with the user's keys, far fewer.
  script_.clock.reserve(kReservedReadings);
}

int SessionRecorder::Keys::pressed(int code) {
  const int count = inner_.pressed(code);
  recorder_.notePressed(code, count);
  return count;
}

bool SessionRecorder::Keys::held(int code) {
  const bool held = inner_.held(code);
  recorder_.noteHeld(code, held);
  return held;
}

std::uint32_t SessionRecorder::Readings::milliseconds() {
  const std::uint32_t now = inner_.milliseconds();
  recorder_.script_.clock.push_back({recorder_.frame(), now});
  return now;
}

void SessionRecorder::Frames::present() {
  inner_.present();
  ++recorder_.presented_;
}

void SessionRecorder::notePressed(int code, int count) {
  if (!validCode(code) || count <= 0) return;
  const auto k = static_cast<std::size_t>(code);
  if (pressesAnswered_[k] == frame()) noteTwice(code, "counted presses twice");
  pressesAnswered_[k] = frame();
  script_.pressed.push_back({frame(), code, count});
}

void SessionRecorder::noteHeld(int code, bool held) {
  if (!validCode(code)) return;
  const auto k = static_cast<std::size_t>(code);
  const long long now = frame();
  if (heldAsked_[k] == now) {
    if (heldAnswer_[k] != held) noteTwice(code, "answered held and not held");
    return;
  }
  heldAsked_[k] = now;
  heldAnswer_[k] = held;
  // A run goes on while the key answers held in frame after frame.
  if (heldFrom_[k] != 0 && (!held || heldTo_[k] != now - 1)) {
    script_.held.push_back({heldFrom_[k], heldTo_[k], code});
    heldFrom_[k] = 0;
  }
  if (!held) return;
  if (heldFrom_[k] == 0) heldFrom_[k] = now;
  heldTo_[k] = now;
}

void SessionRecorder::noteTwice(int code, const char* how) {
  if (unrepeatable_) return;
  unrepeatable_ = "key " + std::to_string(code) + " " + how + " in frame " +
                  std::to_string(frame()) + ": a script gives one answer a frame";
}

KeyScript SessionRecorder::script() const {
  KeyScript script = script_;
  for (int code = 0; code < KeyState::kCodes; ++code) {
    const auto k = static_cast<std::size_t>(code);
    if (heldFrom_[k] != 0) script.held.push_back({heldFrom_[k], heldTo_[k], code});
  }
  // Runs are closed when they end; the script lists them by their start, and a
  // frame's keys in code order.
  std::sort(script.held.begin(), script.held.end(), [](const HeldRun& a, const HeldRun& b) {
    return a.first != b.first ? a.first < b.first : a.code < b.code;
  });
  return script;
}
