// particles-mathlog FRAMES [SCRIPT] [--compare]: runs the demo's frames as the trace
// tool does and records every call of the C library's sin, cos and atan with its
// argument and result (the link wraps the three functions, and glibc's sincos into
// which GCC merges a cos and a sin of one argument).
//
// Without --compare the records go to standard output, 17 bytes each: the
// function ('s', 'c', 'a', or 'F' before each frame, whose number is the argument),
// the argument and the result as native doubles. With --compare the run reads such
// records (of another build's run) from standard input and checks them against its
// own, frame by frame: the functions must be the same, the arguments too until
// the libraries first return different results, and the differences are counted.
// It prints what it found and exits 0 when both runs called the same functions as
// often in every frame, with the same arguments until a result first differed, 1
// otherwise.

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/key_script.h"
#include "tools/scripted_run.h"

namespace {

struct Record {
  char function;
  double argument;
  double result;
};

constexpr std::size_t kRecordSize = 17;
constexpr const char kFunctions[] = {'s', 'c', 'a'};
constexpr const char* kNames[] = {"sin", "cos", "atan"};

bool comparing = false;
long long frame = 0;
bool failed = false;  // the runs parted: what follows says nothing

struct Tally {
  long long calls = 0;
  long long differing = 0;  // results for the same argument
  long long firstFrame = -1;
  std::uint64_t largestUlps = 0;
  long long differingArguments = 0;
  long long firstArgumentFrame = -1;
  std::uint64_t largestArgumentUlps = 0;
};
Tally tallies[3];

std::uint64_t bits(double x) {
  std::uint64_t b = 0;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// The distance in units in the last place of two finite doubles of one sign.
std::uint64_t ulps(double a, double b) {
  const std::uint64_t x = bits(a), y = bits(b);
  return x > y ? x - y : y - x;
}

void write(const Record& r) {
  unsigned char bytes[kRecordSize];
  bytes[0] = static_cast<unsigned char>(r.function);
  std::memcpy(bytes + 1, &r.argument, 8);
  std::memcpy(bytes + 9, &r.result, 8);
  std::fwrite(bytes, 1, kRecordSize, stdout);
}

bool read(Record& r) {
  unsigned char bytes[kRecordSize];
  if (std::fread(bytes, 1, kRecordSize, stdin) != kRecordSize) return false;
  r.function = static_cast<char>(bytes[0]);
  std::memcpy(&r.argument, bytes + 1, 8);
  std::memcpy(&r.result, bytes + 9, 8);
  return true;
}

bool operator<(const Record& a, const Record& b) {
  if (a.function != b.function) return a.function < b.function;
  return bits(a.argument) < bits(b.argument);
}

// The calls of the frame in progress, here and in the other run. The compilers
// order the calls within a frame differently (a sine before or after the cosine
// of the same argument; GCC's sincos), so a frame's calls are compared as sorted
// sets.
std::vector<Record> mine;
std::vector<Record> theirs;

// Reads the other run's calls up to its next frame mark (or its end); false at the
// end of its records.
bool readTheirFrame(double& nextMark) {
  theirs.clear();
  Record r{};
  while (read(r)) {
    if (r.function == 'F') {
      nextMark = r.argument;
      return true;
    }
    theirs.push_back(r);
  }
  return false;
}

// Compares the calls made before the mark of `nextFrame` (0 at the end of the run).
void compareFrame(long long nextFrame) {
  if (failed) return;
  double theirMark = 0.0;
  const bool theyGoOn = readTheirFrame(theirMark);
  std::sort(mine.begin(), mine.end());
  std::sort(theirs.begin(), theirs.end());
  const long long calledIn = nextFrame > 0 ? nextFrame - 1 : frame;
  if (mine.size() != theirs.size()) {
    std::printf("frame %lld: %zu calls here, %zu there\n", calledIn, mine.size(), theirs.size());
    failed = true;
  }
  for (std::size_t i = 0; !failed && i < mine.size(); ++i) {
    const Record& a = mine[i];
    const Record& b = theirs[i];
    if (a.function != b.function) {
      std::printf("frame %lld: %c(%a) here, %c(%a) there\n", calledIn, a.function, a.argument,
                  b.function, b.argument);
      failed = true;
      break;
    }
    for (int f = 0; f < 3; ++f) {
      if (a.function != kFunctions[f]) continue;
      Tally& t = tallies[f];
      ++t.calls;
      if (bits(a.argument) != bits(b.argument)) {
        // A result of an earlier call that differed, passed on.
        ++t.differingArguments;
        if (t.firstArgumentFrame < 0) t.firstArgumentFrame = calledIn;
        t.largestArgumentUlps = std::max(t.largestArgumentUlps, ulps(a.argument, b.argument));
      } else if (bits(a.result) != bits(b.result)) {
        // The libraries themselves part.
        ++t.differing;
        if (t.firstFrame < 0) t.firstFrame = calledIn;
        t.largestUlps = std::max(t.largestUlps, ulps(a.result, b.result));
      }
    }
  }
  if (!failed && theyGoOn != (nextFrame > 0)) {
    std::printf("the other run %s after frame %lld\n", theyGoOn ? "goes on" : "ends", calledIn);
    failed = true;
  }
  if (!failed && theyGoOn && static_cast<long long>(theirMark) != nextFrame) {
    std::printf("the other run marks frame %lld where this one marks %lld\n",
                static_cast<long long>(theirMark), nextFrame);
    failed = true;
  }
  mine.clear();
}

void record(char function, double argument, double result) {
  const Record r{function, argument, result};
  if (!comparing) {
    write(r);
  } else if (function == 'F') {
    compareFrame(static_cast<long long>(argument));
  } else {
    mine.push_back(r);
  }
}

}  // namespace

extern "C" {
double __real_sin(double);
double __real_cos(double);
double __real_atan(double);
void __real_sincos(double, double*, double*);

double __wrap_sin(double x) {
  const double y = __real_sin(x);
  record('s', x, y);
  return y;
}
double __wrap_cos(double x) {
  const double y = __real_cos(x);
  record('c', x, y);
  return y;
}
double __wrap_atan(double x) {
  const double y = __real_atan(x);
  record('a', x, y);
  return y;
}
// The simulation takes the cosine before the sine wherever it takes both.
void __wrap_sincos(double x, double* s, double* c) {
  __real_sincos(x, s, c);
  record('c', x, *c);
  record('s', x, *s);
}
}

int main(int argc, char** argv) {
  long long frames = 0;
  comparing = argc > 2 && std::strcmp(argv[argc - 1], "--compare") == 0;
  const int scriptArgs = argc - 2 - (comparing ? 1 : 0);
  if (argc < 2 || scriptArgs > 1 || !parseWholeNumber(argv[1], frames)) {
    std::fprintf(stderr, "usage: particles-mathlog FRAMES [SCRIPT] [--compare]\n");
    return 2;
  }
  KeyScript script;
  std::string error;
  if (scriptArgs == 1 && loadKeyScript(argv[2], script, error) != ScriptLoad::kLoaded) {
    std::fprintf(stderr, "particles-mathlog: %s\n", error.c_str());
    return 2;
  }
  static char buffer[1 << 16];
  std::setvbuf(comparing ? stdin : stdout, buffer, _IOFBF, sizeof buffer);

  ScriptedRun run(script, SceneServices{});
  FrameOutput noDisplay;
  for (frame = 1; frame <= frames; ++frame) {
    record('F', static_cast<double>(frame), 0.0);
    if (!run.runFrame(frame, noDisplay)) break;
  }
  if (!comparing) return std::fflush(stdout) == 0 ? 0 : 1;

  compareFrame(0);
  if (failed) return 1;

  // The arguments may only part once the libraries have: until then the two runs
  // compute exactly the same.
  long long firstLibraryFrame = -1;
  long long firstArgumentFrame = -1;
  const auto earliest = [](long long& first, long long frame) {
    if (frame >= 0 && (first < 0 || frame < first)) first = frame;
  };
  std::printf("the same functions called as often in every frame of both runs\n");
  for (int i = 0; i < 3; ++i) {
    const Tally& t = tallies[i];
    earliest(firstLibraryFrame, t.firstFrame);
    earliest(firstArgumentFrame, t.firstArgumentFrame);
    std::printf("%-4s %9lld calls; %7lld results differ for the same argument", kNames[i], t.calls,
                t.differing);
    if (t.differing > 0)
      std::printf(" (first in frame %lld, by at most %" PRIu64 " ulp)", t.firstFrame,
                  t.largestUlps);
    std::printf("; %7lld arguments differ", t.differingArguments);
    if (t.differingArguments > 0)
      std::printf(" (first in frame %lld, by at most %" PRIu64 " ulp)", t.firstArgumentFrame,
                  t.largestArgumentUlps);
    std::printf("\n");
  }
  if (firstArgumentFrame >= 0 &&
      (firstLibraryFrame < 0 || firstArgumentFrame < firstLibraryFrame)) {
    std::printf("arguments differ in frame %lld, before any result does\n", firstArgumentFrame);
    return 1;
  }
  return 0;
}
