// The whole app played by the autoplayer: the rewards it was paid add up.
#include "FlowTestSupport.h"
#include "game/scene/Autoplay.h"

using namespace game;

namespace {

class AutoplayTest : public gametest::FlowFixture {};

TEST_F(AutoplayTest, TenLevelsPlayTheTwoChallengesAndPayEachRewardOnce) {
  Boot(true);
  AutoplayOptions options;
  options.levels = 10;
  AutoplayResult r = Autoplay(world(), options);
  ASSERT_TRUE(r.ok) << r.stuck;
  EXPECT_EQ(GeneralDataManager::LevelNumber(), 11);
  EXPECT_EQ(GeneralDataManager::BonusLevel(), 2);
  EXPECT_EQ(r.basicWon, 10);
  EXPECT_EQ(r.challengesWon, 2);
  // The challenges come right after levels 4 and 8.
  std::vector<std::string> order;
  for (const auto& l : r.levels)
    if (l.outcome == "won") order.push_back(l.mode == "basic" ? std::to_string(l.number) : std::string("c").append(std::to_string(l.number)));
  std::vector<std::string> expected{"1", "2", "3", "4", "c0", "5", "6", "7", "8", "c1", "9", "10"};
  EXPECT_EQ(order, expected);
  // Without adverts: 120-160 a level, nothing for the gift boxes, 120-160 a challenge.
  int coins = 100;
  for (const auto& l : r.levels) {
    int paid = l.coins - coins;
    coins = l.coins;
    if (l.outcome != "won") {
      EXPECT_EQ(paid, 0);
    } else if (l.mode == "basic" && l.number % 5 == 0) {
      EXPECT_EQ(paid, 0) << "gift box " << l.number << " pays only through its advert";
    } else {
      EXPECT_GE(paid, 120) << l.mode << " " << l.number;
      EXPECT_LE(paid, 160) << l.mode << " " << l.number;
    }
  }
  EXPECT_EQ(coins, GeneralDataManager::MyCoin());
}

}  // namespace
