// The share of pull orders that win: which orders are measured, and the count
// on small levels whose winning orders are known by construction.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Draft.h"
#include "Modules.h"
#include "OrderShare.h"
#include "Workspace.h"

namespace {

using levelgen::OrderCount;
using levelgen::ShareOrders;

TEST(OrderShare, OrdersAreDistinctSequencesShortestFirst) {
  struct Case {
    int pins, maxLength, cap;
    double count;   // sequences there are
    int measured;   // how many are played
  };
  // The count adds up the arrangements of each length: 3 pins give 3 + 6 + 6 = 15, and 6 pins up
  // to 3 pulls give 6 + 30 + 120 = 156. All are played up to the cap, so 4 pins with 64 orders
  // just fit, while 5 pins with 325 are sampled down to 64.
  const Case cases[] = {
      {1, 1, 64, 1, 1},      {2, 2, 64, 4, 4},     {3, 3, 64, 15, 15},  {4, 4, 64, 64, 64},
      {4, 2, 64, 16, 16},    {5, 5, 64, 325, 64},  {6, 3, 50, 156, 50}, {8, 8, 64, 109600, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pins) + " pins, up to " + std::to_string(c.maxLength) + " pulls");
    EXPECT_DOUBLE_EQ(OrderCount(c.pins, c.maxLength), c.count);
    const auto orders = ShareOrders(c.pins, c.maxLength, c.cap);
    ASSERT_EQ(static_cast<int>(orders.size()), c.measured);
    EXPECT_EQ(orders, ShareOrders(c.pins, c.maxLength, c.cap)) << "the sample must repeat exactly";
    std::set<std::vector<int>> seen;
    std::size_t lastLength = 0;
    for (const auto& o : orders) {
      EXPECT_TRUE(seen.insert(o).second) << "an order measured twice";
      ASSERT_FALSE(o.empty());
      EXPECT_LE(static_cast<int>(o.size()), c.maxLength);
      EXPECT_GE(o.size(), lastLength) << "shorter orders come first";
      lastLength = o.size();
      // A set drops repeats, so equal sizes mean that no pin occurs twice in the order.
      EXPECT_EQ(std::set<int>(o.begin(), o.end()).size(), o.size()) << "a pin pulled twice";
      for (int id : o) {
        EXPECT_GE(id, 1);
        EXPECT_LE(id, c.pins);
      }
    }
  }
}

TEST(OrderShare, ASampleReachesEveryLength) {
  const auto orders = ShareOrders(6, 6);
  std::set<std::size_t> lengths;
  for (const auto& o : orders) lengths.insert(o.size());
  // Long orders are most of the 1,956: an even draw is mostly long ones.
  EXPECT_TRUE(lengths.count(6) && lengths.count(5));
  // Lengths 5 and 6 have 720 orders each, 1,440 of the 1,956 or about 74 %. An even sample of 64
  // would hold about 47 of them, so 40 leaves some slack.
  EXPECT_GT(std::count_if(orders.begin(), orders.end(), [](const auto& o) { return o.size() >= 5; }), 40);
}

TEST(OrderShare, StopsOnceTooManyWin) {
  int played = 0;
  // The callback reports a win for each order, so the share passes the 0.15 limit at once and the
  // run must stop before all 15 are played. Its own counter checks that played reports the orders
  // really tried.
  const auto s = levelgen::MeasureOrders(3, 3, [&](const std::vector<int>&) { return ++played > 0; }, 0.15);
  EXPECT_TRUE(s.cut);
  EXPECT_LT(s.played, 15);
  EXPECT_EQ(s.played, played);
  // With no limit given, all 15 orders are played even though a third of them win.
  const auto all = levelgen::MeasureOrders(3, 3, [](const std::vector<int>& o) { return o.front() == 1; });
  EXPECT_FALSE(all.cut);
  EXPECT_EQ(all.played, 15);
  EXPECT_EQ(all.won, 5);  // [1], [1 2], [1 3], [1 2 3], [1 3 2]
}

// A chamber over the basket closed by pin 1, and `idle` pins high in the
// frame's corners that hold nothing: an order wins exactly when it pulls pin 1.
game::ReadData ChamberWithIdlePins(int idle) {
  levelgen::Draft d;
  levelgen::AddFrame(d);
  d.basket = {0, -8.5f};
  levelgen::AddShaft(d, -1.3f, 1.3f, 1.5f, -2.0f);
  // The floor pin is added before the idle ones and is the pin the tests count as number 1.
  levelgen::AddFloorPin(d, -1.3f, 1.3f, -2.0f, 1, 1.2f);
  d.balls.push_back({{0, levelgen::PinTop(-2.0f) + 0.46f}, 0.5f, 0, false});
  // The centres are 0.92 apart, twice the 0.46 of the first ball above the pin, so the second ball
  // rests on the first.
  d.balls.push_back({{0, levelgen::PinTop(-2.0f) + 1.38f}, 0.5f, 1, false});
  for (int k = 0; k < idle; ++k) {
    // Idle pins start at height 8 and step down by 1.5. They end at x = -4.5, well left of the
    // shaft at -1.3, so pulling them frees nothing.
    const float y = 8.0f - 1.5f * static_cast<float>(k);
    d.Pin({-6.5f, y}, {-4.5f, y});
  }
  return levelgen::ToRecord(d, {0}, 0);
}

TEST(OrderShare, CountsTheOrdersThatPullTheChamberPin) {
  struct Case {
    int idle;
    int won, played;  // orders that contain pin 1, of all
  };
  // With one idle pin the orders are [1], [2], [1 2] and [2 1], and three of them contain pin 1.
  // With two idle pins, only [2], [3], [2 3] and [3 2] lack it, which leaves 11 of 15.
  const Case cases[] = {{0, 1, 1}, {1, 3, 4}, {2, 11, 15}};
  levelgen::Workspace ws(LEVELGEN_TEST_ASSETS);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.idle) + " idle pins");
    const auto s = levelgen::MeasureRecord(ChamberWithIdlePins(c.idle), false, 20, ws);
    EXPECT_EQ(s.played, c.played);
    EXPECT_EQ(s.won, c.won);
  }
}

TEST(OrderShare, FullLengthOrdersUseEveryPinOnce) {
  struct Case {
    int pins, length, cap;
    int measured;
  };
  // Only orders of exactly the given length count: 3 pins have 6, and 6 pins with 3 pulls have
  // 120, under the cap of 200. Five pins have 120 as well, but there the cap of 24 cuts them to a
  // sample.
  const Case cases[] = {{1, 1, 24, 1}, {3, 3, 24, 6}, {4, 4, 24, 24}, {5, 5, 24, 24}, {6, 3, 200, 120}, {7, 7, 24, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pins) + " pins, " + std::to_string(c.length) + " pulls");
    const auto orders = levelgen::FixedLengthOrders(c.pins, c.length, c.cap);
    ASSERT_EQ(static_cast<int>(orders.size()), c.measured);
    EXPECT_EQ(orders, levelgen::FixedLengthOrders(c.pins, c.length, c.cap)) << "the sample must repeat exactly";
    std::set<std::vector<int>> seen;
    for (const auto& o : orders) {
      EXPECT_TRUE(seen.insert(o).second) << "an order measured twice";
      ASSERT_EQ(static_cast<int>(o.size()), c.length);
      EXPECT_EQ(std::set<int>(o.begin(), o.end()).size(), o.size()) << "a pin pulled twice";
      for (int id : o) {
        EXPECT_GE(id, 1);
        EXPECT_LE(id, c.pins);
      }
    }
  }
  EXPECT_TRUE(levelgen::FixedLengthOrders(3, 4, 24).empty()) << "more pulls than pins";
}

// A ball on a ledge no pin opens: it rests outside the basket whatever is pulled.
game::ReadData WithStrandedBall(int idle) {
  game::ReadData d = ChamberWithIdlePins(idle);
  // The ledge runs from x = 3 to 6.9, right of the shaft and away from the idle pins on the left,
  // and the ball sits near its middle at x = 5. No pull can reach it.
  d.Border.push_back({{{3.0f, 3.0f, 0}, {6.9f, 3.0f, 0}}, 9});
  d.Balls.push_back({{5.0f, 3.0f + 0.6f + 0.46f, 0}, 0.5f, {1, 0, 0, 1}, true});
  return d;
}

TEST(OrderShare, FullLengthShareAndStrandedBalls) {
  struct Case {
    const char* what;
    game::ReadData level;
    int played, won, undecided;
  };
  // Two idle pins make three in all, so there are 3! = 6 full orders, and each contains pin 1.
  // With one idle pin there are 2 orders; the stranded ball keeps both from winning, and they must
  // be counted as undecided.
  const Case cases[] = {
      {"every full order pulls the chamber pin", ChamberWithIdlePins(2), 6, 6, 0},
      {"a ball stranded on a ledge", WithStrandedBall(1), 2, 0, 2},
  };
  levelgen::Workspace ws(LEVELGEN_TEST_ASSETS);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto f = levelgen::MeasureFullLength(c.level, false, 20, ws);
    EXPECT_EQ(f.share.played, c.played);
    EXPECT_EQ(f.share.won, c.won);
    EXPECT_EQ(f.undecided, c.undecided);
  }
}

}  // namespace
