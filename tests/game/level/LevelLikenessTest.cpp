// The look-alike measure: levels drawn small as the player sees them and
// compared by intersection over union of the drawn cells.
#include <gtest/gtest.h>

#include "game/level/LevelLikeness.h"

namespace {

namespace lk = game::likeness;
using game::ReadData;

// The generator's frame with a basket bottom centre and one ball.
ReadData Frame() {
  ReadData d;
  d.Border.push_back({{{-7.5f, -11, 0}, {-7.5f, 10, 0}, {7.5f, 10, 0}, {7.5f, -11, 0}}, 0});
  d.Basket = {0, -9};
  d.Finish.Position = {0, -9, 0};
  d.Balls.push_back({{-3, 5, 0}, 0.5f, {1, 0, 0, 1}, true});
  return d;
}

ReadData WithPin(float x0, float y0, float x1, float y1) {
  ReadData d = Frame();
  d.Sticks.push_back({{{x0, y0, 0}, {x1, y1, 0}}, 1});
  return d;
}

ReadData Mirrored(ReadData d) {
  for (auto& line : d.Border)
    for (auto& p : line.Points) p.x = -p.x;
  for (auto& s : d.Sticks)
    for (auto& p : s.Points) p.x = -p.x;
  for (auto& b : d.Balls) b.Position.x = -b.Position.x;
  d.Basket.x = -d.Basket.x;
  d.Finish.Position.x = -d.Finish.Position.x;
  return d;
}

TEST(LevelLikeness, SameDesignsScoreOneAndOthersLess) {
  const ReadData pin = WithPin(-6, 2, 2, 2);
  struct Case {
    const char* what;
    ReadData other;
    float low, high;
  };
  ReadData recoloured = pin;
  recoloured.Balls[0].Color = {0, 0, 1, 1};
  ReadData shifted = pin;  // the same design moved a whole level unit: the whole picture moves
  for (auto& line : shifted.Border)
    for (auto& p : line.Points) p.x += 1;
  for (auto& s : shifted.Sticks)
    for (auto& p : s.Points) p.x += 1;
  for (auto& b : shifted.Balls) b.Position.x += 1;
  shifted.Basket.x += 1;
  shifted.Finish.Position.x += 1;
  const Case cases[] = {
      {"itself", pin, 1, 1},
      {"only its colours changed", recoloured, 1, 1},
      {"its mirror image", Mirrored(pin), 1, 1},
      {"moved as a whole (construction recentres it)", shifted, 1, 1},
      {"a pin the other way up the frame", WithPin(-6, -4, 2, -4), 0.5f, 0.97f},
      {"no pin", Frame(), 0.5f, 0.97f},
  };
  const lk::Picture a = lk::Draw(pin);
  for (const auto& c : cases) {
    const float l = lk::Likeness(a, lk::Draw(c.other));
    EXPECT_GE(l, c.low) << c.what;
    EXPECT_LE(l, c.high) << c.what;
    EXPECT_FLOAT_EQ(l, lk::Likeness(lk::Draw(c.other), a)) << c.what << ": the measure is symmetric";
  }
}

// Everything moved by (dx, dy), the frame too.
ReadData Moved(ReadData d, float dx, float dy) {
  for (auto& line : d.Border)
    for (auto& p : line.Points) {
      p.x += dx;
      p.y += dy;
    }
  for (auto& st : d.Sticks)
    for (auto& p : st.Points) {
      p.x += dx;
      p.y += dy;
    }
  for (auto& b : d.Balls) {
    b.Position.x += dx;
    b.Position.y += dy;
  }
  d.Basket.x += dx;
  d.Basket.y += dy;
  d.Finish.Position.x += dx;
  d.Finish.Position.y += dy;
  return d;
}

// Drawn as placed like another level, a level keeps where it lies in level
// units: construction's centring no longer hides a shift.
TEST(LevelLikeness, DrawAsPlacesLikeTheOtherLevel) {
  const ReadData pin = WithPin(-6, 2, 2, 2);
  const ReadData moved = Moved(pin, 2, 0);
  EXPECT_EQ(lk::Likeness(lk::Draw(pin), lk::Draw(moved)), 1.0f) << "centring cancels a shift of the whole level";
  EXPECT_EQ(lk::Likeness(lk::DrawAs(pin, pin), lk::Draw(pin)), 1.0f);
  const lk::Picture laid = lk::DrawAs(moved, pin);
  EXPECT_LT(lk::Likeness(laid, lk::Draw(pin)), 0.9f) << "placed like the original, the shift shows";
  EXPECT_EQ(lk::Likeness(lk::DrawAs(Moved(moved, -2, 0), pin), lk::Draw(pin)), 1.0f);
}

TEST(LevelLikeness, SmallestBallIsDrawn) {
  // A ball of Radius 0.35 (body diameter 0.63) anywhere in a cell shows.
  ReadData d = Frame();
  d.Balls.clear();
  const int frameOnly = lk::Draw(d).drawn;
  for (float x : {0.0f, 0.13f, 0.26f, 0.37f}) {
    ReadData withBall = d;
    withBall.Balls.push_back({{x, 0.11f, 0}, 0.35f, {1, 1, 1, 1}, true});
    EXPECT_GT(lk::Draw(withBall).drawn, frameOnly) << "ball at x " << x;
  }
}

TEST(LevelLikeness, BasketCellFollowsTheBasket) {
  struct Case {
    float x, y;
    int column, row;
  };
  // Cells are a fifth of the play area wide and a seventh of it tall, counted from the top left.
  const Case cases[] = {{0, -9, 2, 6}, {-5.5f, -9, 0, 6}, {5.5f, -9, 4, 6}, {0, 6, 2, 1}};
  for (const auto& c : cases) {
    ReadData d = Frame();
    d.Basket = {c.x, c.y};
    d.Finish.Position = {c.x, c.y, 0};
    EXPECT_EQ(lk::Draw(d).basketCell, c.row * lk::kBasketColumns + c.column) << c.x << ", " << c.y;
  }
}

TEST(LevelLikeness, CompareFindsTheClosestPairsAndCountsLookAlikes) {
  const std::vector<lk::Picture> pictures = {lk::Draw(WithPin(-6, 2, 2, 2)), lk::Draw(Frame()),
                                             lk::Draw(Mirrored(WithPin(-6, 2, 2, 2))), lk::Draw(WithPin(-6, -4, 2, -4))};
  const lk::Report r = lk::Compare(pictures, 0.99f, 2);
  ASSERT_EQ(r.pairs.size(), 2u);
  EXPECT_EQ(r.pairs[0].a, 0);
  EXPECT_EQ(r.pairs[0].b, 2);
  EXPECT_FLOAT_EQ(r.pairs[0].likeness, 1);
  EXPECT_LT(r.pairs[1].likeness, 1);
  EXPECT_EQ(r.atOrAbove, 2) << "the pin level and its mirror image";
  EXPECT_FLOAT_EQ(r.closest[0], 1);
  EXPECT_EQ(r.basketCells[static_cast<std::size_t>(r.crowdedCell)], 4);
}

}  // namespace
