// The hint: free on the first levels, bought with coins or an advert later,
// abandoned by pulling another pin, followed pin by pin to its end.
#include <gmock/gmock.h>

#include "PlayTestSupport.h"
#include "engine/Node.h"
#include "engine/ui/Widgets.h"
#include "game/flow/GeneralDataManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/StickController.h"
#include "game/play/TutorialController.h"

namespace {

using namespace play_test;
using game::GamePlayScreen;
using game::TutorialController;

// Each test gets its own ad services and asset folder, opens one level on them and acts through
// the real button and pins. Results are read back from three places: the live hands in the world,
// the screen's widgets and the coin balance.
class HintFlow : public ::testing::Test {
 protected:
  std::unique_ptr<PlayLevel> Open(int number, std::optional<int> coins = std::nullopt) {
    assets.Basic(number, "hints");
    auto level = std::make_unique<PlayLevel>(assets, LevelOptions::Basic(number, coins));
    // EXPECT rather than ASSERT, because a fatal assertion needs a void function. A failed build
    // is therefore recorded but does not stop the test.
    EXPECT_TRUE(level->Build());
    // Pins take note of their resting place half a second in, so 0.6 s puts that behind us before
    // a test pulls one.
    level->Run(0.6f);
    return level;
  }
  static TutorialController* Hand(PlayLevel& level) {
    // A hand marked for destruction can still be found in the world, so it is skipped here and in
    // Hands. The result is null when no live hand is left; check Hands first where that can
    // happen.
    for (auto* t : level.world().FindObjectsOfType<TutorialController>())
      if (!t->destroyPending()) return t;
    return nullptr;
  }
  // Counting shows up a second hand on screen, which Hand would hide by returning the first it
  // finds.
  static int Hands(PlayLevel& level) {
    int n = 0;
    for (auto* t : level.world().FindObjectsOfType<TutorialController>()) n += t->destroyPending() ? 0 : 1;
    return n;
  }
  static engine::Button& HintButton(PlayLevel& level) { return *level.screen()->hintBtn->GetComponent<engine::Button>(); }
  void Pull(PlayLevel& level, int id) {
    auto* pin = level.Pin(id);
    ASSERT_NE(pin, nullptr);
    level.Tap(*pin);
    // A fatal failure here leaves only Pull, not the calling test, which carries on with its next
    // line.
    ASSERT_TRUE(pin->_isStickMove);
  }

  int RewardedLoads() {
    return services.ads().Loads(platform::ads::Network::Primary, platform::ads::Format::Rewarded);
  }

  // The level is a local of the test body, so it is destroyed before these members. Keep it that
  // way: it is built against both of them.
  ServicesScope services;
  FixtureAssets assets;
};

TEST_F(HintFlow, FreeOnTheFirstLevelWithoutAButton) {
  auto level = Open(1, 250);
  EXPECT_FALSE(level->screen()->hintBtn->activeSelf());
  ASSERT_EQ(Hands(*level), 1);
  EXPECT_EQ(Hand(*level)->ID, 2);
  // 250 coins would cover the price of 200, so an unchanged balance shows the hint was free, not
  // unaffordable.
  EXPECT_EQ(game::GeneralDataManager::MyCoin(), 250);
}

TEST_F(HintFlow, BoughtWithTwoHundredCoins) {
  auto level = Open(3, 250);
  ASSERT_TRUE(level->screen()->hintBtn->activeSelf());
  EXPECT_TRUE(level->screen()->hintCoin->activeSelf());
  EXPECT_FALSE(level->screen()->adView->activeSelf());
  EXPECT_EQ(Hands(*level), 0);

  level->ClickUi(level->screen()->hintBtn.get());
  EXPECT_EQ(game::GeneralDataManager::MyCoin(), 50);
  EXPECT_EQ(level->screen()->coinAmount->text, "50");
  EXPECT_FALSE(level->screen()->hintCoin->activeSelf());
  EXPECT_FALSE(HintButton(*level).interactable);
  EXPECT_TRUE(GamePlayScreen::IsTutorialShow);
  ASSERT_EQ(Hands(*level), 1);
  EXPECT_EQ(Hand(*level)->ID, 2);
  EXPECT_EQ(Hand(*level)->StartPos, (engine::Vec3{-3, 0, -5}));
  // Paying with coins must not request a rewarded advert as well.
  EXPECT_EQ(RewardedLoads(), 0);

  // The button is spent: another press buys nothing.
  level->ClickUi(level->screen()->hintBtn.get());
  EXPECT_EQ(game::GeneralDataManager::MyCoin(), 50);
  EXPECT_EQ(Hands(*level), 1);
}

TEST_F(HintFlow, AHintThatCannotBeShownIsNotSold) {
  // The next hint step has one point only: there is no way for the hand to point.
  nlohmann::json record = FixtureJson("hints");
  record["TutorialData"] = nlohmann::json::array({Line(1, {Pt(-3, 0)})});
  assets.BasicJson(3, record);
  // Built by hand because Open would install the unchanged "hints" record. With 250 coins the
  // price is covered, so only the unusable step can stop the sale.
  PlayLevel level(assets, LevelOptions::Basic(3, 250));
  ASSERT_TRUE(level.Build());
  level.Run(0.6f);
  level.ClickUi(level.screen()->hintBtn.get());
  EXPECT_EQ(game::GeneralDataManager::MyCoin(), 250);
  EXPECT_TRUE(HintButton(level).interactable);
  EXPECT_TRUE(level.screen()->hintCoin->activeSelf());
}

TEST_F(HintFlow, TooFewCoinsAsksForAnAdvertThatGrantsTheHint) {
  auto level = Open(3, 150);
  EXPECT_TRUE(level->screen()->adView->activeSelf());
  EXPECT_FALSE(level->screen()->hintCoin->activeSelf());
  // Set before the press, since the press itself makes the load, as the count just after it shows.
  services.ads().NextRewarded(platform::ads::SimulatedAds::RewardedNext::Earned);
  level->ClickUi(level->screen()->hintBtn.get());
  EXPECT_EQ(RewardedLoads(), 1);
  EXPECT_FALSE(level->screen()->adView->activeSelf());
  EXPECT_FALSE(HintButton(*level).interactable);
  // No hand while the video plays; it comes with the reward at the end of the countdown.
  level->Run(2.0f);
  EXPECT_EQ(Hands(*level), 0);
  ASSERT_TRUE(level->RunUntil([&] { return Hands(*level) == 1; }, 6));
  EXPECT_EQ(Hand(*level)->ID, 2);
  EXPECT_TRUE(GamePlayScreen::IsTutorialShow);
  // An advert replaces the price, so the 150 coins stay.
  EXPECT_EQ(game::GeneralDataManager::MyCoin(), 150);
}

TEST_F(HintFlow, RefusedAdvertGivesNoHandAndKeepsTheButtonSpent) {
  auto level = Open(3, 150);
  services.ads().NextRewarded(platform::ads::SimulatedAds::RewardedNext::Refused);
  level->ClickUi(level->screen()->hintBtn.get());
  EXPECT_EQ(RewardedLoads(), 1);
  // As long as the granted case allows for its hand to appear (2 s plus up to 6 s), so a late hand
  // would be caught.
  level->Run(8.0f);
  EXPECT_FALSE(services.ads().fullScreenUp());
  EXPECT_EQ(Hands(*level), 0);
  EXPECT_FALSE(GamePlayScreen::IsTutorialShow);
  EXPECT_FALSE(HintButton(*level).interactable);
  EXPECT_EQ(game::GeneralDataManager::MyCoin(), 150);
}

// The badge that returns depends on the balance left after buying, not on the coins the level was
// opened with.
struct AbandonCase {
  const char* name;
  int coins;           // before buying
  bool coinBadgeBack;  // else the advert badge comes back
};

class Abandon : public HintFlow, public ::testing::WithParamInterface<AbandonCase> {};

TEST_P(Abandon, PullingAnotherPinDropsTheHintAndReturnsNoCoins) {
  auto level = Open(3, GetParam().coins);
  level->ClickUi(level->screen()->hintBtn.get());
  ASSERT_EQ(Hands(*level), 1);
  // Read after the purchase, so the last check catches a refund as well as a second charge.
  const int coinsAfterBuying = game::GeneralDataManager::MyCoin();

  // The hint points at pin 2, so pulling pin 7 departs from it.
  Pull(*level, 7);
  level->Run(0.02f);
  EXPECT_EQ(Hands(*level), 0);
  EXPECT_FALSE(GamePlayScreen::IsTutorialShow);
  EXPECT_TRUE(HintButton(*level).interactable);
  EXPECT_EQ(level->screen()->hintCoin->activeSelf(), GetParam().coinBadgeBack);
  EXPECT_EQ(level->screen()->adView->activeSelf(), !GetParam().coinBadgeBack);
  EXPECT_EQ(game::GeneralDataManager::MyCoin(), coinsAfterBuying);
}

// A hint costs 200: 250 leaves 50, too little for another, so the advert badge returns; 450 leaves
// 250, so the coin badge does.
INSTANTIATE_TEST_SUITE_P(Coins, Abandon,
                         ::testing::Values(AbandonCase{"LeftPoor", 250, false}, AbandonCase{"LeftRich", 450, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HintFlow, AbandonedHintCanBeBoughtAgain) {
  auto level = Open(3, 450);
  level->ClickUi(level->screen()->hintBtn.get());
  Pull(*level, 7);
  level->Run(0.02f);
  level->ClickUi(level->screen()->hintBtn.get());
  // Two purchases at full price: 450 - 200 - 200 = 50.
  EXPECT_EQ(game::GeneralDataManager::MyCoin(), 50);
  ASSERT_EQ(Hands(*level), 1);
  EXPECT_EQ(Hand(*level)->ID, 2);
}

enum class PullBy { Tap, DragReleasedOnThePin };

class Follow : public HintFlow, public ::testing::WithParamInterface<PullBy> {
 protected:
  void PullHinted(PlayLevel& level, int id) {
    auto* pin = level.Pin(id);
    ASSERT_NE(pin, nullptr);
    if (GetParam() == PullBy::Tap) {
      level.Tap(*pin);
    } else {
      // Dragged out towards the handle, and let go over the sliding pin.
      engine::Vec3 at = level.PressPoint(*pin);
      // The pressed spot is kept in the pin's own space, so that it can be found again once the
      // pin has slid.
      engine::Vec3 local = pin->node()->InverseTransformPoint(at);
      level.Press(at);
      level.Run(0.02f);
      level.MoveTo(at + engine::Vec3{0.3f, 0, 0});
      level.Run(0.02f);
      // The drag alone must have pulled the pin before the release, or the release would not be
      // tested on a sliding pin.
      ASSERT_TRUE(pin->_isStickMove);
      engine::Vec3 over = pin->node()->TransformPoint(local);
      // Makes sure the pointer is let go over the same pin it pressed. Otherwise the drag case
      // could pass without covering a release that lands on the pulled pin.
      ASSERT_EQ(level.PickAt(over), pin->node());
      level.Release(over);
      level.Run(0.02f);
    }
    ASSERT_TRUE(pin->_isStickMove);
  }
};

// One gesture must count as one step. The hand has to stop at pin 5 after pin 2, whether the pull
// came from a tap or from a drag whose release follows it.
TEST_P(Follow, EachHintedPullMovesTheHandOnAndTheLastEndsTheHint) {
  auto level = Open(3, 250);
  level->ClickUi(level->screen()->hintBtn.get());
  ASSERT_EQ(Hand(*level)->ID, 2);

  PullHinted(*level, 2);
  level->Run(0.02f);
  ASSERT_EQ(Hands(*level), 1);
  EXPECT_EQ(Hand(*level)->ID, 5);
  EXPECT_EQ(Hand(*level)->StartPos, (engine::Vec3{-3, 4, -5}));
  EXPECT_TRUE(GamePlayScreen::IsTutorialShow);
  // The button stays spent between steps, as the hint is still running.
  EXPECT_FALSE(HintButton(*level).interactable);

  PullHinted(*level, 5);
  level->Run(0.02f);
  EXPECT_EQ(Hands(*level), 0);
  EXPECT_FALSE(GamePlayScreen::IsTutorialShow);
  EXPECT_TRUE(level->screen()->Point.empty());
  // One payment covers both steps: 250 - 200 = 50.
  EXPECT_EQ(game::GeneralDataManager::MyCoin(), 50);
}

INSTANTIATE_TEST_SUITE_P(Gestures, Follow, ::testing::Values(PullBy::Tap, PullBy::DragReleasedOnThePin),
                         [](const auto& info) { return info.param == PullBy::Tap ? "Tap" : "Drag"; });

// No purchase starts this hint, yet it must advance from pin 2 to pin 5 and end just like a bought
// one.
TEST_F(HintFlow, FreeHintOnLevelOneIsFollowedToo) {
  auto level = Open(1);
  ASSERT_EQ(Hand(*level)->ID, 2);
  Pull(*level, 2);
  level->Run(0.02f);
  ASSERT_EQ(Hands(*level), 1);
  EXPECT_EQ(Hand(*level)->ID, 5);
  Pull(*level, 5);
  level->Run(0.02f);
  EXPECT_EQ(Hands(*level), 0);
  EXPECT_FALSE(GamePlayScreen::IsTutorialShow);
}

}  // namespace
