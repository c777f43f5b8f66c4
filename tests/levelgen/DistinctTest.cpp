// The generator's look-alike hook: which levels are made again, and which stay.
#include <gtest/gtest.h>

#include <algorithm>

#include "Distinct.h"

namespace {

using levelgen::Accepted;

// The generator's frame with one pin across it at height y, its handle on the right or left.
game::ReadData PinAt(float y, bool handleRight = true) {
  game::ReadData d;
  d.Border.push_back({{{-7.5f, -11, 0}, {-7.5f, 10, 0}, {7.5f, 10, 0}, {7.5f, -11, 0}}, 0});
  d.Basket = {0, -9};
  d.Finish.Position = {0, -9, 0};
  const float tip = handleRight ? -6.9f : 6.9f, handle = handleRight ? 2 : -2;
  d.Sticks.push_back({{{tip, y, 0}, {handle, y, 0}}, 1});
  d.Balls.push_back({{handleRight ? -4.0f : 4.0f, y + 1, 0}, 0.5f, {1, 0, 0, 1}, true});
  return d;
}

using Key = std::pair<bool, int>;

TEST(Distinct, OfEachClosePairTheLowerNumberStays) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, game::ReadData>> levels;  // basic levels by number
    std::vector<int> fixed;                              // shipped files the run does not make
    std::vector<Key> expected;
  };
  const Case cases[] = {
      {"a mirror image is the same design", {{1, PinAt(4)}, {2, PinAt(4, false)}, {3, PinAt(-6)}}, {}, {{false, 2}}},
      {"three of one design keep the first", {{4, PinAt(4)}, {7, PinAt(4)}, {9, PinAt(4)}}, {}, {{false, 7}, {false, 9}}},
      {"distinct designs all stay", {{1, PinAt(6)}, {2, PinAt(-6)}}, {}, {}},
      {"a file the run cannot make stays, even above", {{1, PinAt(4)}, {2, PinAt(4)}}, {2}, {{false, 1}}},
      {"two files the run cannot make both stay", {{1, PinAt(4)}, {2, PinAt(4)}}, {1, 2}, {}},
  };
  for (const auto& c : cases) {
    Accepted a;
    for (const auto& [n, d] : c.levels) a.Set(false, n, d);
    a.Set(true, 0, PinAt(4));  // a challenge never counts against a basic level
    auto remakeable = [&](bool, int n) { return std::find(c.fixed.begin(), c.fixed.end(), n) == c.fixed.end(); };
    EXPECT_EQ(a.TakeLookAlikes(0.85f, remakeable), c.expected) << c.what;
    // What was taken is out of the set: asking again finds nothing more.
    EXPECT_TRUE(a.TakeLookAlikes(0.85f, remakeable).empty()) << c.what;
  }
}

TEST(Distinct, TooCloseNamesTheAcceptedLevelOfTheSameKind) {
  Accepted a;
  a.Set(false, 3, PinAt(4));
  a.Set(true, 5, PinAt(-6));
  EXPECT_EQ(a.TooClose(PinAt(4, false), false, 8, 0.85f), 3);
  EXPECT_EQ(a.TooClose(PinAt(4), false, 3, 0.85f), -1) << "a level is not compared with itself";
  EXPECT_EQ(a.TooClose(PinAt(-6), false, 8, 0.85f), -1) << "challenges and basic levels are apart";
  EXPECT_EQ(a.TooClose(PinAt(-6), true, 9, 0.85f), 5);
  a.Remove(false, 3);
  EXPECT_EQ(a.TooClose(PinAt(4), false, 8, 0.85f), -1);
}

}  // namespace
