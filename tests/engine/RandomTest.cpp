/*
 * Checks the ranges, spread and repeatability of Random's draws. Generators start from fixed
 * seeds, so the statistical checks give the same result on each run.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Random.h"

using engine::Random;

namespace {

TEST(RandomTest, IntegerDrawsCoverTheirRange) {
  struct Case {
    int a, b, lo, hi;
  };
  // Half-open forwards; reversed bounds give b+1..a; equal bounds give a.
  for (Case c : {Case{0, 180, 0, 179}, Case{0, 3, 0, 2}, Case{-10, -5, -10, -6}, Case{10, 5, 6, 10},
                 Case{20, 15, 16, 20}, Case{-360, 360, -360, 359}, Case{7, 7, 7, 7}, Case{8, 13, 8, 12}}) {
    Random r(42);
    std::set<int> seen;
    // The widest case has 720 values. With even draws, a given end value is missed in 4000 tries
    // about 0.4% of the time.
    for (int i = 0; i < 4000; ++i) {
      int v = r.Range(c.a, c.b);
      ASSERT_GE(v, c.lo) << c.a << "," << c.b;
      ASSERT_LE(v, c.hi) << c.a << "," << c.b;
      seen.insert(v);
    }
    EXPECT_EQ(*seen.begin(), c.lo);
    EXPECT_EQ(*seen.rbegin(), c.hi);
  }
}

TEST(RandomTest, FloatDrawsStayInTheClosedRange) {
  Random r(7);
  // Start at or beyond the opposite ends of the range, so the draws pull them apart.
  float lo = 1, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    float v = r.Range(0.0f, 0.3f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 0.3f);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.299f);
}

TEST(RandomTest, UnitDiscPointsLieInsideAndFillIt) {
  Random r(3);
  int outer = 0;
  for (int i = 0; i < 10000; ++i) {
    auto p = r.InsideUnitCircle();
    float d = p.x * p.x + p.y * p.y;
    ASSERT_LE(d, 1.0f);
    // d is the squared distance, so 0.81 means radius 0.9 and the ring's share is 1 - 0.81 = 0.19.
    // Evenly drawn radii would crowd the centre and give only about 0.1.
    if (d > 0.81f) ++outer;
  }
  EXPECT_NEAR(outer / 10000.0, 0.19, 0.03);  // area share of the outer ring
}

TEST(RandomTest, SameSeedSameSequence) {
  Random a(99), b(99), c(100);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    // One difference is enough, since two seeds can agree on single draws by chance.
    if (x != c.Range(0, 1000)) differs = true;
  }
  EXPECT_TRUE(differs);
}

}  // namespace
