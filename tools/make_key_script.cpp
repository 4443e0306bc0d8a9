// make_key_script SEED FRAMES: prints a random key script (see key_script.h) of
// FRAMES frames that works every control of the demo, for long replays by
// particles-trace and the soak test. The same seed always gives the same script,
// on any machine: the generator and every draw from it are spelled out here.
//
// Most of the run is keys at random: short taps of the pressed controls, held
// controls for up to two seconds, now and then several keys at once or a focus
// change. Three surges press P a few hundred times, keep the bursts large long
// enough to empty the pool, then press L until the bursts are back to a handful.

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "shell/controls.h"
#include "tools/key_script.h"

namespace {

// SplitMix64: small, and fully defined by its few lines.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A whole number from low to high inclusive; the tiny bias of the modulo does
  // not matter here.
  long long between(long long low, long long high) {
    return low + static_cast<long long>(next() % static_cast<std::uint64_t>(high - low + 1));
  }

 private:
  std::uint64_t state_;
};

// The keys of the controls that act while held, or once per press, in table order.
std::vector<int> controlKeys(KeyQuery query) {
  std::vector<int> keys;
  for (const Control& control : kControls) {
    if (control.query == query) keys.push_back(control.key);
  }
  return keys;
}

struct Script {
  long long frames;
  std::vector<KeyEvent> events;

  void add(long long frame, KeyEvent::Kind kind, int code = 0) {
    if (frame >= 1 && frame <= frames) events.push_back({frame, kind, code});
  }
  void tap(long long frame, int code, long long length) {
    add(frame, KeyEvent::Kind::kDown, code);
    add(frame + length, KeyEvent::Kind::kUp, code);
  }
};

// Presses `code` `count` times, one press every other frame from `frame`, so each
// press lands in a frame of its own. Returns the frame after the last release.
long long pressRepeatedly(Script& script, long long frame, int code, long long count) {
  for (long long i = 0; i < count; ++i) script.tap(frame + 2 * i, code, 1);
  return frame + 2 * count;
}

// Returns the frame after the surge.
long long surge(Script& script, Random& random, long long start) {
  // From the usual 10 a burst, a few hundred more fill the 10000-body pool
  // within a few hundred frames.
  const long long presses = random.between(150, 400);
  long long frame = pressRepeatedly(script, start, 'P', presses);
  frame += random.between(600, 1200);  // the pool runs dry: emission meets an empty pool
  return pressRepeatedly(script, frame, 'L', presses + random.between(0, 20));
}

void randomKeys(Script& script, Random& random, long long from, long long to) {
  static const std::vector<int> kHeld = controlKeys(KeyQuery::kHeld);
  static const std::vector<int> kPressed = controlKeys(KeyQuery::kPressed);
  const auto pick = [&random](const std::vector<int>& keys) {
    return keys[static_cast<std::size_t>(
        random.between(0, static_cast<long long>(keys.size()) - 1))];
  };
  for (long long frame = from; frame < to; frame += random.between(1, 40)) {
    const long long kind = random.between(0, 99);
    // The key is drawn before the length: arguments are evaluated in no set order.
    if (kind < 55) {
      const int code = pick(kHeld);
      script.tap(frame, code, random.between(1, 120));
    } else if (kind < 97) {
      const int code = pick(kPressed);
      script.tap(frame, code, random.between(1, 4));
    } else {
      script.add(frame, KeyEvent::Kind::kFocus);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  long long seed = 0;
  long long frames = 0;
  if (argc != 3 || !parseWholeNumber(argv[1], seed) || seed < 0 ||
      !parseWholeNumber(argv[2], frames) || frames < 1) {
    std::fprintf(stderr, "usage: make_key_script SEED FRAMES (whole numbers, FRAMES from 1)\n");
    return 2;
  }
  Random random(static_cast<std::uint64_t>(seed));
  Script script{frames, {}};
  // Surges at a fifth, a half and four fifths of the run; random keys in between.
  long long done = 1;
  for (const long long at : {frames / 5, frames / 2, frames * 4 / 5}) {
    randomKeys(script, random, done, at);
    done = surge(script, random, at);
  }
  randomKeys(script, random, done, frames + 1);

  sortByFrame(script.events);
  const std::string comment =
      "make_key_script " + std::to_string(seed) + " " + std::to_string(frames);
  KeyScript written;
  written.events = std::move(script.events);
  return writeKeyScript(stdout, written, comment) ? 0 : 1;
}
