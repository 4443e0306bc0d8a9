// A long replay of a random key script (made by make_key_script at build time)
// through the program's own frames, checking after every frame what must hold in
// any state the keys can reach: the pool loses and invents no body, and every
// live particle stays a finite point moving at a finite speed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/scripted_run.h"

namespace {

constexpr long long kFrames = SOAK_FRAMES;

// Walks a list by its links, at most `limit` steps, so that a cycle ends too.
int walkLength(const IndexList& list, const ParticleSystem::Node* nodes, int limit) {
  int length = 0;
  for (std::int32_t i = list.first(); i != kNoIndex && length <= limit;
       i = IndexList::next(nodes, i)) {
    ++length;
  }
  return length;
}

bool finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The first broken rule after a frame, or an empty string.
std::string brokenRule(const ParticleSystem& system) {
  if (system.liveCount < 0 || system.freeCount < 0 ||
      system.liveCount + system.freeCount != system.capacity) {
    return "live " + std::to_string(system.liveCount) + " + free " +
           std::to_string(system.freeCount) + " != capacity " + std::to_string(system.capacity);
  }
  const int live = walkLength(system.liveParticles, system.nodes(), system.capacity);
  const int free = walkLength(system.freePool, system.nodes(), system.capacity);
  if (live != system.liveCount || free != system.freeCount) {
    return "the lists hold " + std::to_string(live) + " live and " + std::to_string(free) +
           " free bodies, the counts say " + std::to_string(system.liveCount) + " and " +
           std::to_string(system.freeCount);
  }
  std::string bad;
  forEachLive(system, [&](const Body& p) {
    if (bad.empty() && !(finite(p.position) && finite(p.previousPosition) && finite(p.velocity))) {
      bad = "a particle at (" + std::to_string(p.position.x) + ", " + std::to_string(p.position.y) +
            ") moving (" + std::to_string(p.velocity.x) + ", " + std::to_string(p.velocity.y) + ")";
    }
  });
  return bad;
}

TEST(RandomScript, PoolAndParticlesStaySoundInEveryFrame) {
  KeyScript script;
  std::string error;
  ASSERT_EQ(loadKeyScript(SOAK_SCRIPT, script, error), ScriptLoad::kLoaded) << error;
  ASSERT_FALSE(script.events.empty());

  ScriptedRun run(script, SceneServices{});
  FrameOutput noDisplay;
  int mostLive = 0;
  int largestBurst = 0;
  for (long long frame = 1; frame <= kFrames; ++frame) {
    ASSERT_TRUE(run.runFrame(frame, noDisplay)) << "the script ended the run at frame " << frame;
    const std::string broken = brokenRule(run.demo().scene().system);
    ASSERT_TRUE(broken.empty()) << "after frame " << frame << ": " << broken;
    mostLive = std::max(mostLive, run.demo().scene().system.liveCount);
    largestBurst = std::max(largestBurst, run.demo().scene().settings.particlesPerEmission);
  }
  // The script's surges must have drained the pool, or its edge went untested. (A
  // frame ends after the recycling, so the few that died in it are free again.)
  EXPECT_GT(mostLive, run.demo().scene().system.capacity * 99 / 100)
      << "largest burst " << largestBurst;
}

}  // namespace
