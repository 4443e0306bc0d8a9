/*
 * Tests the particle pool: init fills a free stack of bodies, emit pops one per particle into the
 * live list, and update runs the emitters, then attraction, damping and movement, putting bodies
 * whose life has run out back on the stack. The helpers read the live list in iteration order and
 * check that the live and free counts match their containers and add up to the capacity. The cases
 * cover the order of life, movement and recycling, empty pools, stack order, and that a warmed-up
 * system allocates nothing.
 */
#include "particles/particle_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/random.h"
#include "shell/scene.h"
#include "tests/alloc_counter.h"

namespace {

const Colour kRed{1.0f, 0.0f, 0.0f};

Vector2 vec(float x, float y) {
  Vector2 v;
  v.x = x;
  v.y = y;
  return v;
}

// Pointers in forEachLive's order, so tests compare both identity and order.
std::vector<const Body*> live(const ParticleSystem& s) {
  std::vector<const Body*> out;
  forEachLive(s, [&](const Body& b) { out.push_back(&b); });
  return out;
}

// The balance each test checks after emit and update.
void expectBalanced(const ParticleSystem& s) {
  EXPECT_EQ(s.liveCount, s.liveParticles.size());
  EXPECT_EQ(s.freeCount, s.freePool.size());
  EXPECT_EQ(s.liveCount + s.freeCount, s.capacity);
}

// Before init the pool is empty with capacity 0.
TEST(ParticleSystem, ConstructionDefaults) {
  const ParticleSystem s;
  EXPECT_EQ(s.liveCount, 0);
  EXPECT_EQ(s.freeCount, 0);
  EXPECT_EQ(s.capacity, 0);
  EXPECT_EQ(s.attractionEnabled, 1);
  EXPECT_EQ(s.minVisibleAge, 10);
  EXPECT_EQ(s.particleSize, 4.0f);
  EXPECT_EQ(s.depth, -10.0f);
  EXPECT_EQ(s.damping, 1.0f);
  EXPECT_EQ(s.texMaxU, 0.0f);
  EXPECT_EQ(s.texMaxV, 0.0f);
  EXPECT_EQ(s.textureName, 0u);
  EXPECT_EQ(s.baseColour, (std::array<float, 4>{0.2f, 0.4f, 1.0f, 0.4f}));
  EXPECT_EQ(s.image, nullptr);
}

TEST(ParticleSystem, InitFillsThePool) {
  ParticleSystem s;
  s.init(10000, vec(1, 2), vec(3, 4));
  EXPECT_EQ(s.freeCount, 10000);
  EXPECT_EQ(s.getFreeCount(), 10000);
  EXPECT_EQ(s.capacity, 10000);
  EXPECT_EQ(s.liveCount, 0);
  EXPECT_EQ(s.vectorA.x, 1.0f);
  EXPECT_EQ(s.vectorB.y, 4.0f);
  expectBalanced(s);

  // A zero or negative capacity is stored as given, and emit then adds nothing.
  for (int capacity : {0, -5}) {
    ParticleSystem empty;
    empty.init(capacity, Vector2{}, Vector2{});
    EXPECT_EQ(empty.freeCount, capacity);
    empty.emit(Vector2{}, 0, 1, 5, kRed);
    EXPECT_EQ(empty.liveCount, 0) << "capacity " << capacity;
  }
}

TEST(ParticleSystem, ThePoolIsAStack) {
  ParticleSystem s;
  s.init(3, Vector2{}, Vector2{});
  // The first emit takes node 2, the body created last.
  s.emit(Vector2{}, 0, 1, 5, kRed);
  EXPECT_EQ(live(s).front(), &s.nodes()[2].body) << "the body created last goes first";
  s.emit(Vector2{}, 0, 1, 0, kRed);  // life 0: recycled in the next update
  const Body* second = live(s).back();
  s.update();
  ASSERT_EQ(s.liveCount, 1);
  // The recycled body went back on top of the stack, so this emit takes it again, now at (7, 8).
  s.emit(vec(7, 8), 0, 1, 5, kRed);
  EXPECT_EQ(live(s).back(), second) << "the body recycled last is emitted first";
  EXPECT_EQ(second->position.x, 7.0f);
  expectBalanced(s);
}

TEST(ParticleSystem, EmitOnAnEmptyPoolChangesNothing) {
  ParticleSystem s;
  s.init(1, Vector2{}, Vector2{});
  s.emit(Vector2{}, 0, 1, 5, kRed);
  // With the pool empty this emit neither changes the counts nor touches the live body.
  s.emit(vec(9, 9), 0, 1, 5, kRed);
  EXPECT_EQ(s.liveCount, 1);
  EXPECT_EQ(s.freeCount, 0);
  EXPECT_EQ(live(s).front()->position.x, 0.0f);
  expectBalanced(s);
}

TEST(ParticleSystem, LifeOrderMoveThenRecycle) {
  // A particle with life L moves in L updates and is recycled in update L + 1;
  // life 0 is recycled in its own update, before it moves.
  for (int life : {0, 1, 3}) {
    ParticleSystem s;
    s.init(1, Vector2{}, Vector2{});
    s.emit(Vector2{}, 0, 1, life, kRed);
    // Angle 0 and speed 1 give velocity (1, 0), so after L moves x is L; life counts down to 0 and
    // the next update recycles the body without moving it.
    for (int u = 1; u <= life; ++u) {
      s.update();
      ASSERT_EQ(s.liveCount, 1) << "life " << life << " update " << u;
    }
    EXPECT_EQ(s.nodes()[0].body.position.x, static_cast<float>(life));
    EXPECT_EQ(s.nodes()[0].body.life, 0);
    s.update();
    EXPECT_EQ(s.liveCount, 0) << "life " << life;
    EXPECT_EQ(s.nodes()[0].body.position.x, static_cast<float>(life)) << "recycling does not move";
    expectBalanced(s);
  }
}

TEST(ParticleSystem, RecyclingInTheMiddleSkipsNoParticle) {
  ParticleSystem s;
  s.init(4, Vector2{}, Vector2{});
  // Lives 5, 0, 0, 5: both zero-life bodies go in one update, the body after them still moves by
  // 1, and the survivors keep their order.
  for (int life : {5, 0, 0, 5}) s.emit(Vector2{}, 0, 1, life, kRed);
  const auto before = live(s);
  s.update();
  ASSERT_EQ(s.liveCount, 2);
  EXPECT_EQ(live(s), (std::vector<const Body*>{before[0], before[3]}));
  EXPECT_EQ(before[0]->position.x, 1.0f);
  EXPECT_EQ(before[3]->position.x, 1.0f) << "the particle after the recycled ones still moves";
  expectBalanced(s);
}

TEST(ParticleSystem, NegativeLifeNeverReturns) {
  ParticleSystem s;
  s.init(1, Vector2{}, Vector2{});
  // Life -1 is not recycled: after 50 updates the particle is still live.
  s.emit(Vector2{}, 0, 1, -1, kRed);
  for (int i = 0; i < 50; ++i) s.update();
  EXPECT_EQ(s.liveCount, 1);
}

// Counts the attractors' calls by the change they make: strength 0 gives a zero pull,
// so an attractor is seen through a body it would move.
TEST(ParticleSystem, AttractionDampingAndMovement) {
  // One attractor at (10, 0) with radius 0; strength and polarity are set after init.
  Attractor a;
  a.init(vec(10, 0), 0, 0, 0, kNoColour);
  a.strength = 1.0f;
  a.polarity = 1.0f;

  for (int enabled : {1, 0}) {
    ParticleSystem s;
    s.init(1, Vector2{}, Vector2{});
    s.addAttractor(a);
    s.attractionEnabled = enabled;
    s.damping = 0.5f;
    s.emit(Vector2{}, 0, 2, 10, kRed);
    s.update();
    const Body& p = s.nodes()[0].body;
    // The pull of a radius-0 attractor at distance 10 is (0.01, 0); then damping.
    const float want = enabled ? static_cast<float>(static_cast<float>(2.0 + 0.01f) * 0.5) : 1.0f;
    EXPECT_EQ(p.velocity.x, want) << "attraction " << enabled;
    EXPECT_EQ(p.position.x, want);
    EXPECT_EQ(p.life, 9);
  }
}

// With damping 1 and no attractors the velocity after 99 updates is exactly the emitted one; life
// 100 keeps the body live throughout.
TEST(ParticleSystem, DampingOneKeepsTheEmissionVelocity) {
  ParticleSystem s;
  s.init(1, Vector2{}, Vector2{});
  s.emit(Vector2{}, 30, 0.5, 100, kRed);
  const Vector2 v0 = s.nodes()[0].body.velocity;
  for (int i = 0; i < 99; ++i) s.update();
  EXPECT_EQ(s.nodes()[0].body.velocity.x, v0.x);
  EXPECT_EQ(s.nodes()[0].body.velocity.y, v0.y);
}

// The emitter pass runs before movement, so new particles have already moved once: life 7 becomes
// 6, position equals velocity, and the previous position is the origin. rng::restart makes the
// random draws repeat.
TEST(ParticleSystem, ParticlesEmittedInTheEmitterPassMoveInTheSameUpdate) {
  const Palette palette{kRed};
  EmitterSettings settings;
  settings.particlesPerEmission = 2;
  settings.particleSpeed = 1.0f;
  settings.particleLife = 7;
  settings.palette = &palette;
  ParticleSystem s;
  s.init(10, Vector2{}, Vector2{});
  Emitter e;
  e.configure(Vector2{}, 0.0f, 0.0f, 0, settings, s);
  e.emitting = 1;
  s.addEmitter(e);
  rng::restart();
  s.update();
  ASSERT_EQ(s.liveCount, 2);
  for (const Body* p : live(s)) {
    EXPECT_EQ(p->life, 6);
    EXPECT_EQ(p->position.x, p->velocity.x);
    EXPECT_EQ(p->previousPosition.x, 0.0f);
  }
}

// 60 updates of warm-up fill the pool and grow the draw buffers; the next 500, with emission and
// recycling going on, must not add to alloc_counter's count.
TEST(ParticleSystem, NothingIsAllocatedAfterInit) {
  const Palette palette{kRed, {0.0f, 1.0f, 0.0f}};
  EmitterSettings settings;
  settings.particlesPerEmission = 10;
  settings.emissionInterval = 0;
  settings.spread = 45.0f;
  settings.particleSpeed = 0.01f;
  settings.particleSpeedVariation = 0.2f;
  settings.particleLife = 50;
  settings.particleLifeVariation = 20;
  settings.palette = &palette;
  ParticleSystem s;
  s.init(300, Vector2{}, Vector2{});
  Emitter e;
  e.configure(Vector2{}, 90.0f, 0.0f, 0, settings, s);
  e.emitting = 1;
  Attractor a1, a2;
  placeAttractor(a1, -10.0f);
  placeAttractor(a2, 10.0f);
  s.addAttractor(a1);
  s.addAttractor(a2);
  s.addEmitter(e);
  fillDrawArrays(s, s.drawArrays);
  for (int i = 0; i < 60; ++i) {  // fill the pool and grow the draw buffers
    s.update();
    fillDrawArrays(s, s.drawArrays);
  }
  const std::size_t before = alloc_counter::allocations();
  for (int i = 0; i < 500; ++i) {  // pool full, emission and recycling running
    s.update();
    fillDrawArrays(s, s.drawArrays);
    expectBalanced(s);
  }
  EXPECT_EQ(alloc_counter::allocations(), before);
  EXPECT_GT(s.liveCount, 0);
}

}  // namespace
