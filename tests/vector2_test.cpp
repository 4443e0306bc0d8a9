/*
 * Tests the Vector2 value type from outside: in-place scaling, negation, addition and subtraction,
 * normalization, clamping, copying and distance. Each result is checked component by component
 * with exact equality through expectVec, so a change that shifts the last bit of a float fails.
 * The cases cover zero vectors, crossed clamp bounds, copying onto itself and whether distances
 * are left unrounded.
 */
#include "motion/vector2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a vector field by field, so the tests rely only on default construction and the public x
// and y members.
Vector2 vec(float x, float y) {
  Vector2 v;
  v.x = x;
  v.y = y;
  return v;
}

// Compares exactly with EXPECT_EQ. Each component reports separately, labelled "x" or "y".
void expectVec(const Vector2& v, float x, float y) {
  EXPECT_EQ(v.x, x) << "x";
  EXPECT_EQ(v.y, y) << "y";
}

TEST(Vector2, StartsAtZero) { expectVec(Vector2{}, 0.0f, 0.0f); }

TEST(Vector2, InPlaceOperations) {
  Vector2 v = vec(1, 3);
  v.scale(0.5);
  expectVec(v, 0.5f, 1.5f);

  v = vec(1, -2);
  v.negate();
  expectVec(v, -1.0f, 2.0f);

  v = vec(3, 4);
  v.subtract(vec(1, 6));
  expectVec(v, 2.0f, -2.0f);
  v.add(vec(0.5f, 0.25f));
  expectVec(v, 2.5f, -1.75f);

  v = vec(3, 4);
  v.normalize();
  expectVec(v, 0.6f, 0.8f);
  EXPECT_EQ(vec(3, 4).distanceTo(Vector2{}), 5.0);
}

// Clamp applies the upper bound first and then the lower. With crossed bounds (upper below lower),
// every component ends at the lower bound: for x = 5 with upper -1 and lower 1, the value drops to
// -1 and is then raised to 1.
TEST(Vector2, ClampLimitsFromAboveThenBelow) {
  struct Case {
    float x, y;
    double upper, lower;
    float wantX, wantY;
  };
  const Case cases[] = {
      {5, -7, 2, -2, 2, -2},
      {1, -1, 2, -2, 1, -1},
      {5, -7, -1, 1, 1, 1},  // crossed bounds: both end at the lower bound
      {-3, 9, -1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    Vector2 v = vec(c.x, c.y);
    v.clamp(c.upper, c.lower);
    // SCOPED_TRACE attaches the input vector and both bounds to any failure reported inside
    // expectVec.
    SCOPED_TRACE(testing::Message()
                 << "(" << c.x << ", " << c.y << ") clamp(" << c.upper << ", " << c.lower << ")");
    expectVec(v, c.wantX, c.wantY);
  }
}

// Copying a vector onto itself leaves its values as they were. A later change to the source does
// not reach a copy already made.
TEST(Vector2, CopyToCopiesValuesNotIdentity) {
  Vector2 a = vec(1.5f, -2.5f);
  a.copyTo(a);
  expectVec(a, 1.5f, -2.5f);
  Vector2 b;
  a.copyTo(b);
  a.x = 9;
  expectVec(b, 1.5f, -2.5f);
}

TEST(Vector2, NormalizeOfZeroStaysZero) {
  Vector2 v;
  v.normalize();
  expectVec(v, 0.0f, 0.0f);
}

// distanceTo returns a double that is not rounded through float. The square root of 2 as a double
// differs from the same value rounded to float and back.
TEST(Vector2, DistanceIsUnrounded) {
  const double d = vec(1, 1).distanceTo(Vector2{});
  EXPECT_EQ(d, std::sqrt(2.0));
  EXPECT_NE(d, static_cast<double>(static_cast<float>(d)));
}

}  // namespace
