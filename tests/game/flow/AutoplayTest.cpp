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

// Holds the interface blocker up whatever the flow does: nothing can be pressed.
class KeepBlocked final : public engine::Component {
 public:
  void Update() override {
    if (auto* gm = GameManager::Inst(); gm && gm->noClickPanel) gm->noClickPanel->SetActive(true);
  }
};

// A game that cannot go on is told from a slow one: reported, with where, once
// its time without progress is up, and not before.
TEST_F(AutoplayTest, AGameThatCannotGoOnIsReportedStuck) {
  Boot(true);
  world().CreateNode("blocker")->AddComponent<KeepBlocked>();
  AutoplayOptions options;
  options.levels = 1;
  options.stuckSeconds = 20;
  AutoplayResult r = Autoplay(world(), options);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.stuck, "stuck on HomeScreen");
  EXPECT_GE(r.simSeconds, 20) << "its time without progress (the launch screen's 7 s count too)";
  EXPECT_LT(r.simSeconds, 21);
}

// Slow networks are not a stuck game: a video that takes 9 s to load and 5 s
// to watch, against 12 s allowed without progress.
TEST_F(AutoplayTest, WaitingForAnAdvertIsNotBeingStuck) {
  settings.Set("secondaryAndroidGameID", "5001001");
  std::string error;
  auto script = platform::ads::AdScript::FromJson(
      R"({"primary": {"rewarded": [{"latency": 9.0}], "interstitial": [{"latency": 0.3}]}})", &error);
  ASSERT_TRUE(script) << error;
  platform::ads::SimulatedAds slow(std::move(*script), 2);
  slow.SetPlayerPresent(true);
  platform::ads::ScopedAdNetworks installed(&slow);
  Boot(true);
  AutoplayOptions options;
  options.levels = 2;
  options.watchAds = true;
  options.stuckSeconds = 12;
  AutoplayResult r = Autoplay(world(), options);
  EXPECT_TRUE(r.ok) << r.stuck;
  EXPECT_GE(slow.Shows(platform::ads::Network::Primary, platform::ads::Format::Rewarded), 1);
  runtime.reset();  // before the networks go
}

}  // namespace
