/*
 * Tests fillDrawArrays, which turns each live particle of a ParticleSystem into one quad of four
 * vertices (x, y, 0), four texture corners and four RGBA colours. The fixture emits particles and
 * then overwrites their remaining life, so that size and alpha, which both follow life over
 * maxLife, can be chosen exactly. A particle whose age (maxLife minus life) is below minVisibleAge
 * gets alpha 0. The tests also pin the arithmetic, worked in double and rounded to float once, and
 * check that refilling buffers that have already grown allocates nothing.
 */
#include "particles/draw_arrays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "particles/particle_system.h"
#include "tests/alloc_counter.h"

namespace {

// Two distinct colours, so a test can tell whose colours sit where in the array.
const Colour kOrange{1.0f, 0.5f, 0.25f};
const Colour kTeal{0.0f, 0.75f, 0.625f};

Vector2 at(float x, float y) {
  Vector2 v;
  v.x = x;
  v.y = y;
  return v;
}

// A system whose live particles are placed and aged by hand.
class DrawArraysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // init is given 64, more than any test here emits; the most is 50.
    system.init(64, Vector2{}, Vector2{});
    system.texMaxU = 0.75f;  // distinct from 1.0 so that the corners show which is which
    system.texMaxV = 0.5f;
  }

  // Emits one particle and gives it `life` of `maxLife` updates remaining.
  Body& add(float x, float y, int maxLife, int life, const Colour& colour = kOrange) {
    system.emit(at(x, y), 0.0, 0.0, maxLife, colour);
    // liveParticles.last() is taken as the node of the particle just emitted. Its life is
    // overwritten so the test can set it apart from maxLife.
    Body& body = system.nodes()[system.liveParticles.last()].body;
    body.life = life;
    return body;
  }

  ParticleSystem system;
  DrawArrays arrays;
};

// First particle: life 30 of 60 gives ratio 0.5 and half-size 4*0.5 = 2, so x runs 1..5, y runs
// -4..0, and alpha is 0.5. Second particle: ratio 1 gives half-size 4, so x runs -5.5..2.5, y runs
// -3.75..4.25, and alpha is 1.
TEST_F(DrawArraysTest, OneQuadPerParticleInListOrder) {
  system.particleSize = 4.0f;
  system.minVisibleAge = 0;
  add(3.0f, -2.0f, 60, 30);
  add(-1.5f, 0.25f, 10, 10, kTeal);
  fillDrawArrays(system, arrays);

  // Each quad takes 12 vertex floats, 8 texture floats and 16 colour floats, so two quads need 24,
  // 16 and 32.
  ASSERT_EQ(arrays.quads, 2);
  ASSERT_EQ(arrays.vertices.size(), 24u);
  ASSERT_EQ(arrays.texCoords.size(), 16u);
  ASSERT_EQ(arrays.colours.size(), 32u);
  // Half life: half the edge. Lower left, upper left, upper right, lower right.
  const std::vector<float> first{1.0f, -4.0f, 0.0f, 1.0f, 0.0f,  0.0f,
                                 5.0f, 0.0f,  0.0f, 5.0f, -4.0f, 0.0f};
  const std::vector<float> second{-5.5f, -3.75f, 0.0f, -5.5f, 4.25f,  0.0f,
                                  2.5f,  4.25f,  0.0f, 2.5f,  -3.75f, 0.0f};
  EXPECT_EQ(std::vector<float>(arrays.vertices.begin(), arrays.vertices.begin() + 12), first);
  EXPECT_EQ(std::vector<float>(arrays.vertices.begin() + 12, arrays.vertices.end()), second);
  // Texture corners follow the vertex order and reach texMaxU and texMaxV rather than 1. Every
  // quad gets the same corners.
  const std::vector<float> corners{0.0f, 0.0f, 0.0f, 0.5f, 0.75f, 0.5f, 0.75f, 0.0f};
  EXPECT_EQ(std::vector<float>(arrays.texCoords.begin(), arrays.texCoords.begin() + 8), corners);
  EXPECT_EQ(std::vector<float>(arrays.texCoords.begin() + 8, arrays.texCoords.end()), corners);
  for (int v = 0; v < 4; ++v) {
    const float* c = &arrays.colours[4 * v];
    EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{1.0f, 0.5f, 0.25f, 0.5f}));
    const float* d = &arrays.colours[16 + 4 * v];
    EXPECT_EQ(std::vector<float>(d, d + 4), (std::vector<float>{0.0f, 0.75f, 0.625f, 1.0f}));
  }
}

// Every float of the fill, for particles young, half-spent, nearly spent, over-full
// and at odd positions, against the arithmetic written out here once more: the
// ratio, size and corners in double, each stored as a float.
TEST_F(DrawArraysTest, EveryFloatIsTheDoubleArithmeticRounded) {
  struct Case {
    float x, y;
    int maxLife, life;
  };
  // Positions such as 1/3 and 1e-3 round differently in float and in double. Life 45 of 40 is
  // over-full: its ratio is 1.125, and the expected size is left unclamped.
  const Case cases[] = {{3.0f, -2.0f, 60, 30},   {-1.5f, 0.25f, 10, 10}, {0.3f, 1.0f / 3.0f, 3, 1},
                        {1e-3f, -7.25f, 90, 89}, {5.5f, 5.5f, 7, 2},     {-0.1f, 0.2f, 1000, 1},
                        {2.0f, -2.0f, 40, 45},   {8.0f, 0.0f, 12, 11},   {-3.0f, 4.0f, 5, 5},
                        {0.0f, 0.0f, 100, 37},   {9.75f, -9.75f, 3, 2}};
  system.particleSize = 1.3f;
  system.minVisibleAge = 4;
  int k = 0;
  for (const Case& c : cases) add(c.x, c.y, c.maxLife, c.life, k++ % 2 ? kTeal : kOrange);
  fillDrawArrays(system, arrays);
  ASSERT_EQ(arrays.quads, 11);

  std::vector<float> vertices, colours;
  k = 0;
  for (const Case& c : cases) {
    // Expected values are worked out again here: particleSize is widened from float, ratio and
    // size are computed in double, and each corner is rounded to float only at the end.
    const double ratio = static_cast<double>(c.life) / c.maxLife;
    const double size = static_cast<double>(1.3f) * ratio;
    const auto left = static_cast<float>(c.x - size), right = static_cast<float>(c.x + size);
    const auto bottom = static_cast<float>(c.y - size), top = static_cast<float>(c.y + size);
    vertices.insert(vertices.end(),
                    {left, bottom, 0.0f, left, top, 0.0f, right, top, 0.0f, right, bottom, 0.0f});
    // Ages under minVisibleAge 4 get alpha 0, even over-full ones like 40-45 = -5. Otherwise alpha
    // is the ratio: case {5.5, 5.5, 7, 2} has age 5, so alpha is 2/7.
    const float alpha = c.maxLife - c.life < 4 ? 0.0f : static_cast<float>(ratio);
    const Colour& paint = k++ % 2 ? kTeal : kOrange;
    for (int v = 0; v < 4; ++v)
      colours.insert(colours.end(), {paint[0], paint[1], paint[2], alpha});
  }
  ASSERT_EQ(arrays.vertices.size(), vertices.size());
  ASSERT_EQ(arrays.colours.size(), colours.size());
  // memcmp compares bit patterns, so even -0 against 0 would count as a mismatch.
  EXPECT_EQ(std::memcmp(arrays.vertices.data(), vertices.data(), vertices.size() * sizeof(float)),
            0);
  EXPECT_EQ(std::memcmp(arrays.colours.data(), colours.data(), colours.size() * sizeof(float)), 0);
  // Not trivially equal: particle 0 is half spent, particle 1 young.
  EXPECT_EQ(arrays.colours[3], 0.5f);
  // Particle 1 has life 10 of 10, so its age is 0, under 4, and its alpha is 0.
  EXPECT_EQ(arrays.colours[16 + 3], 0.0f);
}

// Neither 0.1f nor the ratio 1/3 is exact in binary. vertices[0] is the left edge and vertices[4]
// the top edge, each expected from double arithmetic rounded once.
TEST_F(DrawArraysTest, CoordinatesAreWorkedInDoubleAndStoredAsFloat) {
  system.particleSize = 0.1f;
  system.minVisibleAge = 0;
  add(0.3f, 1.0f / 3.0f, 3, 1);
  fillDrawArrays(system, arrays);
  const double s = static_cast<double>(0.1f) * (1.0 / 3.0);
  EXPECT_EQ(arrays.vertices[0], static_cast<float>(static_cast<double>(0.3f) - s));
  EXPECT_EQ(arrays.vertices[4], static_cast<float>(static_cast<double>(1.0f / 3.0f) + s));
  EXPECT_EQ(arrays.colours[3], static_cast<float>(1.0 / 3.0));
}

TEST_F(DrawArraysTest, AlphaFollowsLifeAndTheVisibleAge) {
  struct Case {
    int minVisibleAge;
    int maxLife;
    int life;
    float alpha;
  };
  const Case cases[] = {
      {10, 100, 91, 0.0f},                      // age 9: still hidden
      {10, 100, 90, 0.9f},                      // age 10: visible (strictly-less test)
      {1, 100, 99, 0.99f},                      // every drawn particle has age 1 or more
      {0, 100, 100, 1.0f},                      // age 0 shows at 0 or below
      {-5, 100, 100, 1.0f},                     // signed comparison
      {101, 100, 0, 0.0f},                      // above maxLife: never visible
      {101, 100, 50, 0.0f}, {0, 100, 0, 0.0f},  // life 0: alpha 0 whatever the age rule
  };
  for (const Case& c : cases) {
    // A fresh system of capacity one per case, so node 0 is the only particle and its vertices
    // start at index 0.
    ParticleSystem fresh;
    fresh.init(1, Vector2{}, Vector2{});
    fresh.particleSize = 2.0f;
    fresh.minVisibleAge = c.minVisibleAge;
    fresh.emit(at(0.0f, 0.0f), 0.0, 0.0, c.maxLife, kOrange);
    fresh.nodes()[0].body.life = c.life;
    fillDrawArrays(fresh, arrays);
    // For example, life 91 of 100 gives 2*91/100 = 1.82 as a float. vertices[6] is the upper-right
    // x, which is 0 plus that size.
    const float size = static_cast<float>(2.0 * c.life / c.maxLife);
    for (int v = 0; v < 4; ++v) {
      EXPECT_EQ(arrays.colours[4 * v + 3], c.alpha)
          << "minVisibleAge " << c.minVisibleAge << " life " << c.life;
    }
    // Hiding a young particle leaves its size alone.
    EXPECT_EQ(arrays.vertices[6], size) << "life " << c.life;
  }
}

TEST_F(DrawArraysTest, LifeZeroIsAPointWithAlphaZero) {
  system.minVisibleAge = 0;
  add(2.5f, -7.0f, 40, 0);
  // With life 0, the test expects both quads to collapse onto their positions with alpha 0, even
  // for this one where maxLife is also 0.
  add(1.0f, 1.0f, 0, 0);  // emitted with life 0: maxLife 0 as well
  fillDrawArrays(system, arrays);
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(arrays.vertices[3 * v], 2.5f);
    EXPECT_EQ(arrays.vertices[3 * v + 1], -7.0f);
    EXPECT_EQ(arrays.colours[4 * v + 3], 0.0f);
    EXPECT_EQ(arrays.vertices[12 + 3 * v], 1.0f);
    EXPECT_EQ(arrays.vertices[12 + 3 * v + 1], 1.0f);
    EXPECT_EQ(arrays.colours[16 + 4 * v + 3], 0.0f);
  }
}

// Fifty quads grow the buffers to 600 vertex floats. The later fills of 3, 0 and 50 quads must
// then resize within that capacity.
TEST_F(DrawArraysTest, BuffersFollowTheCountWithoutReallocating) {
  for (int i = 0; i < 50; ++i) add(0.0f, 0.0f, 20, 20);
  fillDrawArrays(system, arrays);  // grows the buffers once
  ASSERT_EQ(arrays.vertices.size(), 600u);

  ParticleSystem few;
  few.init(3, Vector2{}, Vector2{});
  for (int i = 0; i < 3; ++i) few.emit(Vector2{}, 0.0, 0.0, 5, kOrange);
  // Never initialised; the test expects it to yield no quads and empty arrays.
  ParticleSystem none;

  // Counting starts after few and none are built, so only the three fills are measured.
  const std::size_t before = alloc_counter::allocations();
  fillDrawArrays(few, arrays);
  EXPECT_EQ(arrays.quads, 3);
  EXPECT_EQ(arrays.vertices.size(), 36u);
  EXPECT_EQ(arrays.texCoords.size(), 24u);
  EXPECT_EQ(arrays.colours.size(), 48u);
  fillDrawArrays(none, arrays);
  EXPECT_EQ(arrays.quads, 0);
  EXPECT_TRUE(arrays.vertices.empty());
  fillDrawArrays(system, arrays);
  EXPECT_EQ(arrays.quads, 50);
  // 50 quads at 16 colour floats each gives 800.
  EXPECT_EQ(arrays.colours.size(), 800u);
  EXPECT_EQ(alloc_counter::allocations(), before);
}

}  // namespace
