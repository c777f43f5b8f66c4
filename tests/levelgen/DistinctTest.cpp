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
  // Turning the handle round negates the x of the tip, the handle and the ball. Frame and basket
  // are symmetric about x = 0, so the two variants are exact mirror images.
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
  // Each expected key is (is a challenge, number) of a level to be made again. With one design at
  // 4, 7 and 9, level 4 stays and both 7 and 9 go. When level 2 is fixed, the lower number loses
  // its precedence and level 1 goes instead.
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
    // The challenge flag is ignored because the fixed lists hold basic numbers only.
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
  // The answer is the number of the accepted level that is too close, or -1 for none. The
  // arguments after the candidate are its own kind and number, which decide what it is compared
  // with.
  EXPECT_EQ(a.TooClose(PinAt(4, false), false, 8, 0.85f), 3);
  EXPECT_EQ(a.TooClose(PinAt(4), false, 3, 0.85f), -1) << "a level is not compared with itself";
  EXPECT_EQ(a.TooClose(PinAt(-6), false, 8, 0.85f), -1) << "challenges and basic levels are apart";
  EXPECT_EQ(a.TooClose(PinAt(-6), true, 9, 0.85f), 5);
  a.Remove(false, 3);
  // Once level 3 is removed its design is free again, so the call that would have named it finds
  // nothing.
  EXPECT_EQ(a.TooClose(PinAt(4), false, 8, 0.85f), -1);
}

// The same design moved a few tenths, with a ball recoloured: still the same.
game::ReadData Moved(game::ReadData d, float dx, float dy) {
  // Only pins and balls move; the border and the basket stay where they were. The record is taken
  // by value, so the caller's copy keeps its place and colours.
  for (auto& st : d.Sticks)
    for (auto& p : st.Points) {
      p.x += dx;
      p.y += dy;
    }
  for (auto& b : d.Balls) {
    b.Position.x += dx;
    b.Position.y += dy;
    b.Color = {0, 0, 1, 1};
  }
  return d;
}

TEST(Distinct, MovedMirroredAndRecolouredDesignsAreTheSame) {
  struct Case {
    const char* what;
    game::ReadData candidate;
    bool alike;
  };
  // The threshold has to forgive a drop of 1.5 units and still tell apart pins at heights 4 and
  // -5, which are 9 units from each other.
  const Case cases[] = {
      {"moved by (0.3, -0.65)", Moved(PinAt(4), 0.3f, -0.65f), true},
      {"moved by 1.5 units", Moved(PinAt(4), 0, -1.5f), true},
      {"mirrored and moved", Moved(PinAt(4, false), -0.4f, 0.3f), true},
      {"another design", PinAt(-5), false},
  };
  Accepted a;
  a.Set(false, 3, PinAt(4));
  for (const Case& c : cases) EXPECT_EQ(a.TooClose(c.candidate, false, 8, 0.85f) == 3, c.alike) << c.what;
}

TEST(Distinct, FamiliesPastTheirCapsAreMadeAgain) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> levels;
    std::vector<int> fixed;  // levels the run does not make
    std::vector<int> expected;
  };
  // Lists count levels of one family, step apart: run("x", 1, 4, 10) gives 1, 11, 21 and 31.
  auto run = [](const std::string& family, int from, int count, int step) {
    std::vector<std::pair<int, std::string>> out;
    for (int k = 0; k < count; ++k) out.push_back({from + k * step, family});
    return out;
  };
  auto joined = [](std::vector<std::pair<int, std::string>> a, const std::vector<std::pair<int, std::string>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The caps are 4 over the whole set and 3 in a hundred. Levels 1, 101, 201, 301 and 401 never
  // crowd a hundred, but the fifth passes the whole-set cap, so 401 goes. With 31 fixed, it takes
  // one of the three places, 1 and 11 take the others, and 21 goes.
  const Case cases[] = {
      {"three in a hundred stay", run("x", 1, 3, 10), {}, {}},
      {"the fourth in a hundred goes", run("x", 1, 4, 10), {}, {31}},
      {"spread over hundreds up to the cap", run("x", 1, 4, 100), {}, {}},
      {"past the cap over the whole set", run("x", 1, 5, 100), {}, {401}},
      {"families count apart", joined(run("x", 1, 3, 10), run("y", 2, 3, 10)), {}, {}},
      {"a level the run cannot make counts first", run("x", 1, 4, 10), {31}, {21}},
  };
  for (const Case& c : cases) {
    Accepted a;
    for (const auto& [n, f] : c.levels) {
      // The remainder only varies the pin's height, such as 3 for level 31. Repeated designs do no
      // harm here, since look-alikes are not asked for.
      a.Set(false, n, PinAt(static_cast<float>(n % 7)));
      a.SetFamily(n, f);
    }
    auto remakeable = [&](int n) { return std::find(c.fixed.begin(), c.fixed.end(), n) == c.fixed.end(); };
    EXPECT_EQ(a.TakeFamilyOverflow(4, 3, remakeable), c.expected) << c.what;
    EXPECT_TRUE(a.TakeFamilyOverflow(4, 3, remakeable).empty()) << c.what << ": what was taken is out";
  }
  Accepted a;
  for (int n : {1, 11, 21}) a.SetFamily(n, "x");
  // Level 50 would be a fourth "x" in its hundred. Level 150 has none in its own hundred and only
  // three in the whole set, so there is room for it. Asking for 21 leaves just 1 and 11 to count.
  EXPECT_TRUE(a.FamilyFull("x", 50, 4, 3));
  EXPECT_FALSE(a.FamilyFull("x", 150, 4, 3));
  EXPECT_FALSE(a.FamilyFull("x", 21, 4, 3)) << "a level is not counted against itself";
  EXPECT_FALSE(a.FamilyFull("y", 50, 4, 3));
}

}  // namespace
