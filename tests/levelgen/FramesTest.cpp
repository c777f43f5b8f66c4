// The frames levels are built in: their size, where their baskets land once
// fitted, the frame plan's spread, and every archetype laying out inside the
// frames it is planned for.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Archetypes.h"
#include "FramePlan.h"
#include "Frames.h"
#include "Geometry.h"
#include "Modules.h"
#include "game/level/LevelLikeness.h"

namespace {

using namespace levelgen;

struct Box {
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  void Add(V2 p) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  bool Holds(V2 p) const { return p.x >= left - 1e-4f && p.x <= right + 1e-4f && p.y >= bottom - 1e-4f && p.y <= top + 1e-4f; }
};

Box FrameBox(const Draft& d) {
  Box b;
  for (V2 p : d.walls.front()) b.Add(p);
  return b;
}

int BasketCell(const Frame& f) {
  Draft d;
  AddFrame(d, f);
  return game::likeness::Draw(ToRecord(d, {}, 0)).basketCell;
}
int Column(int cell) { return cell % game::likeness::kBasketColumns; }
constexpr int kMiddleColumn = game::likeness::kBasketColumns / 2;

TEST(Frames, FitThePlayAreaAtTheUsualScaleAndHoldTheirBasket) {
  for (FrameKind k : FrameKinds())
    for (int side : {-1, 1})
      for (float t : {0.0f, 0.5f, 1.0f}) {
        const Frame f = MakeFrame(k, side, t);
        Draft d;
        AddFrame(d, f);
        SCOPED_TRACE(FrameName(k));
        const Box b = FrameBox(d);
        // Wider than 15 or taller than 21 would shrink the whole level on screen.
        EXPECT_LE(b.right - b.left, 15.0f + 1e-4f);
        EXPECT_LE(b.top - b.bottom, 21.0f + 1e-4f);
        EXPECT_FLOAT_EQ(b.left, -b.right) << "construction centres the frame's box";
        ASSERT_EQ(d.walls.front().size(), 4u) << "two side walls and a ceiling";
        EXPECT_EQ(CheckDraft(d, 0), "") << "the basket stands inside the frame";
        EXPECT_EQ(d.basket, (V2{f.basketX, f.basketY}));
      }
}

TEST(Frames, PutTheBasketWhereTheirKindSays) {
  // Rows counted up from the classic frame's, columns out from the middle.
  struct Case {
    FrameKind kind;
    float t;
    int rowsUp, columnsOut;
  };
  const Case cases[] = {
      {FrameKind::Classic, 0, 0, 0}, {FrameKind::Classic, 1, 0, 1}, {FrameKind::Deep, 0, -1, 0},
      {FrameKind::Deep, 1, -1, 1},   {FrameKind::Raised, 0, 1, 0},  {FrameKind::Raised, 1, 1, 0},
      {FrameKind::Side, 0, 0, 1},    {FrameKind::Side, 1, 0, 1},    {FrameKind::Room, 0, 0, 2},
      {FrameKind::Room, 1, 0, 2},    {FrameKind::Tower, 0, -1, 1},  {FrameKind::Tower, 1, -1, 1},
      {FrameKind::Corner, 0, -1, 2}, {FrameKind::Corner, 1, -1, 2},
  };

  const int bottom = BasketCell(MakeFrame(FrameKind::Classic, 1, 0)) / game::likeness::kBasketColumns;
  for (const Case& c : cases)
    for (int side : {-1, 1}) {
      const int cell = BasketCell(MakeFrame(c.kind, side, c.t));
      EXPECT_EQ(bottom - cell / game::likeness::kBasketColumns, c.rowsUp) << FrameName(c.kind) << " t " << c.t;
      EXPECT_EQ(side * (Column(cell) - kMiddleColumn), c.columnsOut) << FrameName(c.kind) << " t " << c.t << " side " << side;
    }
}

TEST(FramePlan, SpreadsTheBasketsOverTheCells) {
  // Over a whole set, for a design that lays out in every kind, no cell takes
  // much more than a fifth (generation's fallbacks add to the crowded cells).
  for (std::uint64_t seed : {2026u, 7u}) {
    std::map<int, int> cells;
    int levels = 0;
    for (int n = 11; n <= 499; ++n, ++levels) ++cells[BasketCell(FrameFor(seed, n, false, 0, "gauntlet"))];
    int most = 0;
    for (const auto& [cell, count] : cells) most = std::max(most, count);
    EXPECT_LE(most, levels / 5 + levels / 50) << "seed " << seed;
    EXPECT_GE(cells.size(), 7u);
  }
}

TEST(FramePlan, DrawsOnlyKindsTheArchetypeLaysOutIn) {
  for (const Archetype& a : Archetypes()) {
    const auto& kinds = FrameKindsFor(a.name);
    for (int n = 1; n <= 200; ++n)
      for (int attempt : {0, 20}) {
        const Frame f = FrameFor(2026, n, n % 3 == 0, attempt, a.name);
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), f.kind), kinds.end()) << a.name << " level " << n;
        if (n <= 10 && n % 3 != 0) {
          EXPECT_EQ(f.kind, FrameKind::Classic) << "the teaching levels stay simple";
        }
      }
  }
}

// Every piece inside the frame's box, the basket inside the frame with room
// over its mouth for the balls to come in, and the frame the plan asked for.
void ExpectLaidOutInside(const Draft& d, const Frame& f, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_FALSE(d.walls.empty());
  const Box b = FrameBox(d);
  EXPECT_FLOAT_EQ(b.right, f.halfWidth) << "walls[0] is the planned frame";
  EXPECT_FLOAT_EQ(b.top, f.top);
  EXPECT_FLOAT_EQ(b.bottom, f.bottom);
  for (const auto& w : d.walls)
    for (V2 p : w) EXPECT_TRUE(b.Holds(p)) << "wall point " << p.x << "," << p.y;
  for (const auto& p : d.pins) EXPECT_TRUE(b.Holds(p.tip) && b.Holds(p.handle)) << "pin at " << p.tip.x << "," << p.tip.y;
  for (const auto& ball : d.balls) {
    EXPECT_TRUE(b.Holds(ball.pos)) << "ball";
    EXPECT_LT(ball.pos.y + Body(ball.radius), f.innerTop() + 1e-3f) << "ball through the ceiling";
  }
  EXPECT_GE(d.basket.x - kBasketHalfWidth, b.left + kWallHalf - 1e-3f);
  EXPECT_LE(d.basket.x + kBasketHalfWidth, b.right - kWallHalf + 1e-3f);
  EXPECT_GE(d.basket.y - kBasketHalfHeight, b.bottom - 1e-3f);
  // Nothing solid just over the mouth: the funnel's neck or the open space above it.
  const auto walls = WallBoxes(d);
  for (float up : {1.6f, 2.4f, 3.2f}) {
    const V2 mouth{d.basket.x, d.basket.y + up};
    for (const auto& w : walls) EXPECT_GT(DistanceToBox(mouth, w), 0.3f) << "a wall over the basket's mouth";
  }
}

TEST(Archetypes, LayOutInsideEveryFrameTheyArePlannedFor) {
  for (const Archetype& a : Archetypes()) {
    for (FrameKind k : FrameKindsFor(a.name)) {
      int laidOut = 0;
      for (int seed = 0; seed < 40; ++seed) {
        Rng rng(MixSeed(99, static_cast<std::uint64_t>(seed), 3));
        LevelPlan plan;
        plan.number = 60 + seed * 11;
        plan.difficulty = static_cast<float>(plan.number - 1) / 498.0f;
        plan.radius = seed % 3 == 0 ? 0.5f : seed % 3 == 1 ? 0.45f : 0.4f;
        plan.colours = 1 + seed % 3;
        plan.frame = MakeFrame(k, seed % 2 == 0 ? 1 : -1, static_cast<float>(seed % 5) / 4);
        const Draft d = a.make(rng, plan);
        if (!d.broken.empty()) continue;
        ++laidOut;
        ExpectLaidOutInside(d, plan.frame, a.name + " in " + FrameName(k) + " seed " + std::to_string(seed));
      }
      // A kind an archetype never fits should not be in its table.
      EXPECT_GT(laidOut, 0) << a.name << " never lays out in " << FrameName(k);
    }
  }
}

}  // namespace
