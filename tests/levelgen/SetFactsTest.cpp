// The set report's measures of one level: which orders of full length are
// played, and what each winning pull of the hint playback sets moving.
#include <gtest/gtest.h>

#include <set>

#include "Draft.h"
#include "Modules.h"
#include "SetFacts.h"
#include "Workspace.h"

namespace {

using levelgen::CountOfLength;
using levelgen::OrdersOfLength;

TEST(SetFacts, OrdersOfOneLengthAreDistinctAndComplete) {
  struct Case {
    int pins, length, cap;
    double count;  // sequences there are
    int measured;
  };
  // The count multiplies one factor per pull, starting at the number of pins: 6 pins and 3 pulls
  // give 6 x 5 x 4 = 120. A cap below the count cuts what is measured, so 120 becomes 64 and 5040
  // becomes 10. With no pulls the single empty sequence is counted, yet no order is returned.
  const Case cases[] = {{1, 1, 64, 1, 1},   {2, 2, 64, 2, 2},     {3, 2, 64, 6, 6},    {4, 4, 64, 24, 24},
                        {5, 5, 64, 120, 64}, {6, 3, 64, 120, 64}, {7, 7, 10, 5040, 10}, {3, 0, 64, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pins) + " pins, " + std::to_string(c.length) + " pulls");
    EXPECT_DOUBLE_EQ(CountOfLength(c.pins, c.length), c.count);
    const auto orders = OrdersOfLength(c.pins, c.length, c.cap);
    ASSERT_EQ(static_cast<int>(orders.size()), c.measured);
    EXPECT_EQ(orders, OrdersOfLength(c.pins, c.length, c.cap)) << "the sample must repeat exactly";
    std::set<std::vector<int>> seen;
    for (const auto& o : orders) {
      EXPECT_TRUE(seen.insert(o).second) << "an order measured twice";
      EXPECT_EQ(static_cast<int>(o.size()), c.length);
      EXPECT_EQ(std::set<int>(o.begin(), o.end()).size(), o.size()) << "a pin pulled twice";
      for (int id : o) {
        EXPECT_GE(id, 1);
        EXPECT_LE(id, c.pins);
      }
    }
    EXPECT_TRUE(std::is_sorted(orders.begin(), orders.end())) << "lexicographic, sampled or not";
  }
}

// What rests on a floor pin. Coloured and Grey make the same ball apart from its last flag;
// Nothing leaves the pin bare.
enum class Load { Nothing, Coloured, Grey, Bomb };

// A shaft over the basket with two floor pins, each holding `upper` / `lower`,
// and an idle pin high in a corner; the solution pulls the idle pin, the upper, then the lower.
game::ReadData Shaft(Load upper, Load lower) {
  levelgen::Draft d;
  levelgen::AddFrame(d);
  d.basket = {0, -8.5f};
  levelgen::AddShaft(d, -1.3f, 1.3f, 6.0f, -2.0f);
  // The returned indices are kept because the solution names pins by them, and pins are not added
  // in pull order: low comes before high here but is pulled last.
  const int low = levelgen::AddFloorPin(d, -1.3f, 1.3f, -2.0f, 1, 1.2f);
  const int high = levelgen::AddFloorPin(d, -1.3f, 1.3f, 2.0f, 1, 1.2f);
  const int idle = d.Pin({-6.5f, 8}, {-4.5f, 8});
  auto load = [&](Load what, float pinY) {
    const float y = levelgen::PinTop(pinY);
    if (what == Load::Nothing) return;
    if (what == Load::Bomb) {
      d.bombs.push_back({{0, y + 0.7f}, 1});
      return;
    }
    d.balls.push_back({{0, y + 0.46f}, 0.45f, 0, what == Load::Grey});
  };
  load(upper, 2.0f);
  load(lower, -2.0f);
  return levelgen::ToRecord(d, {idle, high, low}, 0);
}

TEST(SetFacts, EachWinningPullNamesWhatItSetsMoving) {
  struct Case {
    const char* what;
    Load upper, lower;
    std::vector<std::string> releases;  // idle pin, upper pin, lower pin
  };
  // One string per pull. The idle pin carries nothing, hence "-". Pulling the upper pin drops its
  // load onto the lower one, so the last pull moves both: "c", then "cg". The letters do not
  // follow the stacking, since grey over coloured also ends in "cg"; a bomb shows as "x".
  const Case cases[] = {
      {"coloured over grey", Load::Coloured, Load::Grey, {"-", "c", "cg"}},
      {"grey over coloured", Load::Grey, Load::Coloured, {"-", "g", "cg"}},
      {"a bomb, nothing under it", Load::Bomb, Load::Nothing, {"-", "x", "x"}},
      {"coloured, nothing under them", Load::Coloured, Load::Nothing, {"-", "c", "c"}},
  };
  levelgen::Workspace ws(LEVELGEN_TEST_ASSETS);
  for (const Case& c : cases) {
    const game::ReadData level = Shaft(c.upper, c.lower);
    levelgen::LevelFacts f = levelgen::FileFacts(level, false, 20);
    // Releases hold one entry per winning pull, so a level with another number of pulls could not
    // match the table.
    ASSERT_EQ(f.winningPulls, 3) << c.what;
    levelgen::MeasurePlay(level, f, ws);
    EXPECT_EQ(f.releases, c.releases) << c.what;
    EXPECT_EQ(f.ordersPlayed, 6) << c.what << ": every order of the three pins";
    EXPECT_DOUBLE_EQ(f.ordersTotal, 6) << c.what;
    // Starts from the file facts alone, with no play measured, so the values compared below must
    // have come through the encoded text.
    levelgen::LevelFacts back = levelgen::FileFacts(level, false, 20);
    ASSERT_TRUE(levelgen::DecodePlay(levelgen::EncodePlay(f), back)) << c.what;
    EXPECT_EQ(back.releases, f.releases) << c.what;
    EXPECT_EQ(back.ordersWon, f.ordersWon) << c.what;
    EXPECT_EQ(back.hintWon, f.hintWon) << c.what;
  }
}

}  // namespace
