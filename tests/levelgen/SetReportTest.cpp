// The set report: families are levels alike piece by piece and won the same
// way; the tables count what the facts hold.
#include <gtest/gtest.h>

#include "Draft.h"
#include "Modules.h"
#include "SetReport.h"

namespace {

namespace pc = game::pieces;
using levelgen::LevelFacts;

// A chamber over the basket at (x, y), closed by one pin whose handle is on `side` (1 right, -1 left).
game::ReadData Chamber(float x, float y, int side = 1) {
  levelgen::Draft d;
  levelgen::AddFrame(d);
  d.basket = {0, -8.5f};
  levelgen::AddShaft(d, x - 1.3f, x + 1.3f, y + 3.5f, y);
  levelgen::AddFloorPin(d, x - 1.3f, x + 1.3f, y, side, 1.2f);
  d.balls.push_back({{x, levelgen::PinTop(y) + 0.46f}, 0.5f, 0, false});
  return levelgen::ToRecord(d, {0}, 0);
}

LevelFacts Facts(int number, const std::vector<std::string>& releases) {
  LevelFacts f;
  f.number = number;
  f.pins = 1;
  f.winningPulls = 1;
  f.releases = releases;
  return f;
}

TEST(SetReport, FamiliesJoinLevelsAlikeAndWonAlike) {
  struct Level {
    game::ReadData record;
    std::vector<std::string> releases;
    int family;  // expected, numbered by first member
  };
  const Level levels[] = {
      {Chamber(-3, 0), {"c"}, 0},
      {Chamber(-2.4f, 0.5f), {"c"}, 0},   // a few tenths away: the same design
      {Chamber(3, 0, -1), {"c"}, 0},      // mirrored
      {Chamber(-3, 0), {"cx"}, 1},        // the same parts, won another way
      {Chamber(-3, -6), {"c"}, 2},        // the chamber far lower
      {Chamber(-1.6f, 1.0f), {"c"}, 0},   // too far from the first, close to the second: the chain holds
  };
  std::vector<LevelFacts> facts;
  std::vector<pc::Shape> shapes;
  int n = 1;
  for (const Level& l : levels) {
    facts.push_back(Facts(n++, l.releases));
    shapes.push_back(pc::Describe(l.record));
  }
  const std::vector<int> family = levelgen::Families(facts, shapes, 1.0f);
  ASSERT_EQ(family.size(), std::size(levels));
  for (std::size_t i = 0; i < family.size(); ++i) EXPECT_EQ(family[i], levels[i].family) << "level " << i + 1;
}

TEST(SetReport, TablesCountTheFacts) {
  levelgen::SetSummary s;
  // 200 basic levels: every fourth has grey balls, odd ones two pins, every tenth is won by one pull.
  for (int n = 1; n <= 200; ++n) {
    LevelFacts f;
    f.number = n;
    f.pins = n % 2 ? 2 : 3;
    f.greyBalls = n % 4 == 0 ? 2 : 0;
    f.winningPulls = n % 10 == 0 ? 1 : f.pins;
    f.ordersPlayed = 4;
    f.ordersWon = n <= 50 ? 1 : 0;
    s.facts.push_back(f);
  }
  s.family.assign(s.facts.size(), 0);
  const std::string md = levelgen::FormatReport(s);
  // levels | grey | bombs | spikes | big | 2 pins | single-pull wins
  EXPECT_NE(md.find("| b1–b100 | 25 | 0 | 0 | 0 | 50 | 10 |"), std::string::npos) << md;
  EXPECT_NE(md.find("| b101–b200 | 25 | 0 | 0 | 0 | 50 | 10 |"), std::string::npos) << md;
  // pins mean | fewest–most | orders won | median | middle half | none won
  EXPECT_NE(md.find("| b1–b50 | 2.50 | 2–3 | 25.0 % | 25.0 % |"), std::string::npos) << md;
  EXPECT_NE(md.find("| b51–b100 | 2.50 | 2–3 | 0.0 % | 0.0 % | 0.0 % – 0.0 % | 50 |"), std::string::npos) << md;
  EXPECT_NE(md.find("| 1 | 0 | 0 | 0 | 0 | 1 | 200 of 200 |"), std::string::npos) << "one family of all: " << md;
}

}  // namespace
