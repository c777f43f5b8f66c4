// The bomb shelf goes where nothing else is, or nowhere.
#include <gtest/gtest.h>

#include <cmath>

#include "Decoy.h"
#include "Geometry.h"
#include "Modules.h"

namespace {

using levelgen::PathPoint;
using levelgen::V2;

// Checks where AddBombShelf puts its shelf, given the points that balls pass through.
// FrameWithFunnel supplies a fresh draft and Column a made-up ball path. One test wants a valid
// shelf clear of every path; the other fills the whole width and wants a refusal.
levelgen::Draft FrameWithFunnel() {
  levelgen::Draft d;
  levelgen::AddFrame(d);
  d.basket = {0, -8.5f};
  levelgen::AddFunnel(d, {});
  return d;
}

// Balls falling straight down at x, from the top to the basket.
std::vector<PathPoint> Column(float x, float radius) {
  std::vector<PathPoint> out;
  // Yields 57 points, the last near y = -7.8.
  for (float y = 9.0f; y > -8.0f; y -= 0.3f) out.push_back({{x, y}, radius});
  return out;
}

TEST(Decoy, TheShelfKeepsClearOfPathsAndPieces) {
  struct Case {
    const char* what;
    std::vector<PathPoint> paths;
  };
  const Case cases[] = {
      {"an empty level", {}},
      {"balls down the middle", Column(0, 0.6f)},
      {"balls down the left side", Column(-4.0f, 0.6f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    levelgen::Draft d = FrameWithFunnel();
    const std::size_t walls = d.walls.size();
    const int pin = levelgen::AddBombShelf(d, c.paths);
    ASSERT_GE(pin, 0);
    EXPECT_EQ(pin, static_cast<int>(d.pins.size()) - 1);
    ASSERT_EQ(d.bombs.size(), 1u);
    EXPECT_EQ(d.walls.size(), walls + 2) << "a cup of two walls";
    EXPECT_EQ(levelgen::CheckDraft(d, 0.005f), "");
    const V2 bomb = d.bombs[0].pos;
    EXPECT_GT(bomb.y, d.pins[static_cast<std::size_t>(pin)].tip.y) << "the bomb rests on the shelf";
    EXPECT_LT(std::fabs(bomb.x - d.basket.x), 4.0f) << "over the funnel, not a chute";
    // With balls of radius 0.6 at x = 0 the bomb must be more than 2.1 away, and the check above
    // keeps it within 4 of the basket, so it has to land between those distances on either side.
    for (const auto& p : c.paths) EXPECT_GT(std::fabs(p.pos.x - bomb.x), p.radius + 1.5f) << "in a ball's way";
  }
}

TEST(Decoy, NoRoomLeavesTheDraftAsItWas) {
  levelgen::Draft d = FrameWithFunnel();
  std::vector<PathPoint> everywhere;
  // Fifteen columns one unit apart with radius 0.8 overlap, leaving no gap between them.
  for (float x = -7; x <= 7; x += 1) {
    const auto c = Column(x, 0.8f);
    everywhere.insert(everywhere.end(), c.begin(), c.end());
  }
  const levelgen::Draft before = d;
  EXPECT_EQ(levelgen::AddBombShelf(d, everywhere), -1);
  EXPECT_EQ(d.walls, before.walls);
  EXPECT_EQ(d.pins.size(), before.pins.size());
  EXPECT_TRUE(d.bombs.empty());
}

}  // namespace
