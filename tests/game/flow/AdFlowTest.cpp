// The level flow on networks that stand in for each other or answer late: a
// popup leads on once, and no advert comes up over a level in play.
#include <functional>
#include <memory>

#include "FlowTestSupport.h"
#include "game/ads/TestAdOverlay.h"
#include "game/flow/ChallengeLevelComplete.h"
#include "game/flow/LevelCompletePopUp.h"
#include "game/flow/LevelCompleteUnBoxPopUp.h"
#include "game/flow/LevelFailedPopUp.h"
#include "game/play/GamePlayScreen.h"

using namespace game;
using platform::ads::Format;
using platform::ads::Network;
using platform::ads::SimulatedAds;

namespace {

class AdFlowTest : public gametest::FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    settings.Set("secondaryAndroidGameID", "5001001");
  }
  void TearDown() override {
    runtime.reset();
    scope_.reset();
    net_.reset();
    FlowFixture::TearDown();
  }
  /// Networks that follow a script (docs/ads.md), in place of the fixture's filling ones; before Boot.
  SimulatedAds& Script(const char* json, bool playerPresent) {
    std::string error;
    auto script = platform::ads::AdScript::FromJson(json, &error);
    EXPECT_TRUE(script) << error;
    net_ = std::make_unique<SimulatedAds>(std::move(*script), 3);
    net_->SetPlayerPresent(playerPresent);
    scope_ = std::make_unique<platform::ads::ScopedAdNetworks>(net_.get());
    return *net_;
  }
  int Screens() { return static_cast<int>(world().FindObjectsOfType<GamePlayScreen>().size()); }
  /// Presses a control of the full-screen test advert through the pointer path.
  bool PressAd(const char* name) {
    auto* overlay = world().FindObjectOfTypeIncludingInactive<TestAdOverlay>();
    engine::Node* n = overlay ? overlay->node()->FindInSubtree(name) : nullptr;
    return n && game::PressButton(world(), n);
  }

  std::unique_ptr<SimulatedAds> net_;
  std::unique_ptr<platform::ads::ScopedAdNetworks> scope_;
};

// The way on runs once the interstitial is gone: at once for the secondary
// standing in for a primary that never fills, 0.09 s after the primary's
// close. Meanwhile the popup still takes presses.
struct LeadOnCase {
  const char* name;
  int level;  // a plain popup's level or a gift box's
  const char* script;
};
void PrintTo(const LeadOnCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* kStandIn =
    R"({"primary": {"interstitial": ["no_fill"]}, "secondary": {"interstitial": [{"latency": 0.3}]}})";
constexpr const char* kPrimary = R"({"primary": {"interstitial": [{"latency": 0.3}]}})";

class LeadOnOnce : public AdFlowTest, public ::testing::WithParamInterface<LeadOnCase> {};

TEST_P(LeadOnOnce, PressingNextAgainBuildsNoSecondLevel) {
  Script(GetParam().script, true);
  OpenLevel(GetParam().level);
  ASSERT_TRUE(PlayToOutcome());
  int built = Built();
  ASSERT_TRUE(PressWhenReady("NextBtn", 5));
  ASSERT_TRUE(RunUntil([&] { return net_->fullScreenUp(); }, 2)) << "the interstitial";
  ASSERT_TRUE(RunUntil([&] { return game::CanPress(world(), game::FindShown(world(), "AdCloseBtn")); }, 5));
  ASSERT_TRUE(PressAd("AdCloseBtn"));
  // A player pressing Next again in every frame the popup is still there;
  // each gameplay screen made on the way is counted.
  int screensMade = 0;
  engine::Ref<engine::Node> screen = GameManager::ActiveScreenObj;  // by handle: addresses are reused
  for (int i = 0; i < 150; ++i) {
    engine::Node* next = game::FindShown(world(), "NextBtn");
    if (game::CanPress(world(), next)) game::PressButton(world(), next);
    Frames(1);
    if (!(GameManager::ActiveScreenObj == screen)) {
      screen = GameManager::ActiveScreenObj;
      ++screensMade;
    }
  }
  ASSERT_TRUE(WaitForLevel(built));
  EXPECT_EQ(screensMade, 1) << "the way on taken once";
  EXPECT_EQ(Built(), built + 1) << "one level built";
  EXPECT_EQ(Screens(), 1);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  EXPECT_EQ(GamePlayScreen::Inst()->levelTxt->text, "LEVEL " + std::to_string(GetParam().level + 1));
  // The level built is whole and alone: it can be won.
  ASSERT_TRUE(PlayToOutcome());
  EXPECT_NE(GameManager::ActivePopup, Popups::LevelFailed);
}

INSTANTIATE_TEST_SUITE_P(Popups, LeadOnOnce,
                         ::testing::Values(LeadOnCase{"GiftBoxStandIn", 5, kStandIn},
                                           LeadOnCase{"PlainStandIn", 6, kStandIn},
                                           LeadOnCase{"GiftBoxPrimary", 5, kPrimary},
                                           LeadOnCase{"PlainPrimary", 6, kPrimary}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once a popup has begun its way on, its buttons do nothing: a second press,
// on the same button or another, in the frame it began.
struct SecondPressCase {
  const char* name;
  int level;
  CurrentModes mode;
  bool lose;
  std::function<void(engine::Node*)> first, second;
};
void PrintTo(const SecondPressCase& c, std::ostream* os) { *os << c.name; }

class SecondPress : public AdFlowTest, public ::testing::WithParamInterface<SecondPressCase> {};

TEST_P(SecondPress, DoesNothingOnceThePopupLeadsOn) {
  const auto& c = GetParam();
  // Nothing to show anywhere: every way on runs at once.
  Script(R"({"primary": {"interstitial": ["no_fill"]}, "secondary": {"interstitial": ["no_fill"]}})", false);
  OpenLevel(c.level, c.mode, c.level);
  if (c.lose)
    Gm().Invoke("Is_LevelFailed", 0.1f);
  else
    ASSERT_TRUE(PlayToOutcome());
  ASSERT_TRUE(RunUntil([] { return GameManager::ActivePopup != Popups::Null; }));
  Run(2.5f);
  engine::Node* popup = GameManager::ActivePopUpObj.get();
  ASSERT_NE(popup, nullptr);
  // By handle, not address: a new screen may be allocated where the old one was.
  engine::Ref<engine::Node> screen = GameManager::ActiveScreenObj;
  c.first(popup);
  c.second(popup);
  int screensMade = 0;
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    if (!(GameManager::ActiveScreenObj == screen)) {
      screen = GameManager::ActiveScreenObj;
      ++screensMade;
    }
  }
  EXPECT_EQ(screensMade, 1);
  EXPECT_EQ(GameManager::ActiveScreen, Screens::GameScreen) << "the second press did not go home";
  EXPECT_EQ(Screens(), 1);
}

template <class P>
std::function<void(engine::Node*)> Call(void (P::*press)()) {
  return [press](engine::Node* n) { (n->GetComponent<P>()->*press)(); };
}

INSTANTIATE_TEST_SUITE_P(
    Popups, SecondPress,
    ::testing::Values(
        SecondPressCase{"PlainNextNext", 2, CurrentModes::Basic, false, Call(&LevelCompletePopUp::On_Next_Btn_Click),
                        Call(&LevelCompletePopUp::On_Next_Btn_Click)},
        SecondPressCase{"PlainNextHome", 2, CurrentModes::Basic, false, Call(&LevelCompletePopUp::On_Next_Btn_Click),
                        Call(&LevelCompletePopUp::On_Home_Btn_Click)},
        SecondPressCase{"GiftBoxNextHome", 5, CurrentModes::Basic, false,
                        Call(&LevelCompleteUnBoxPopUp::On_Next_Btn_Click),
                        Call(&LevelCompleteUnBoxPopUp::On_Home_Btn_Click)},
        SecondPressCase{"GiftBoxNextNext", 5, CurrentModes::Basic, false,
                        Call(&LevelCompleteUnBoxPopUp::On_Next_Btn_Click),
                        Call(&LevelCompleteUnBoxPopUp::On_Next_Btn_Click)},
        SecondPressCase{"FailedRetryHome", 3, CurrentModes::Basic, true, Call(&LevelFailedPopUp::On_Next_Btn_Click),
                        Call(&LevelFailedPopUp::On_Home_Btn_Click)},
        SecondPressCase{"FailedRetryRetry", 3, CurrentModes::Basic, true, Call(&LevelFailedPopUp::On_Next_Btn_Click),
                        Call(&LevelFailedPopUp::On_Next_Btn_Click)},
        SecondPressCase{"ChallengeNextHome", 1, CurrentModes::Challenge, false,
                        Call(&ChallengeLevelComplete::On_Next_Btn_Click),
                        Call(&ChallengeLevelComplete::On_Home_Btn_Click)}),
    [](const auto& info) { return std::string(info.param.name); });

// A rewarded video that loads after the player has moved on to a level stays
// off the screen: it is kept for the next request.
TEST_F(AdFlowTest, ALateVideoNeverComesUpOverTheLevelInPlay) {
  Script(R"({"primary": {"rewarded": [{"load": "fill", "latency": 4.0}]}})", false);
  OpenLevel(3);
  Gm().Invoke("Is_LevelFailed", 0.1f);
  ASSERT_TRUE(RunUntil([] { return GameManager::ActivePopup == Popups::LevelFailed; }));
  Run(0.5f);
  int coins = Coins();
  ASSERT_TRUE(Press("FreeRewardBtn"));
  ASSERT_TRUE(AdsManager::LoaderShowing());
  // The player retries instead of waiting for the video.
  int built = Built();
  LevelFailedPopUp::Inst()->On_Next_Btn_Click();
  ASSERT_TRUE(WaitForLevel(built));
  ASSERT_EQ(GameManager::ActivePopup, Popups::Null);
  Run(6.0f);  // the video has loaded meanwhile
  EXPECT_FALSE(net_->fullScreenUp());
  EXPECT_EQ(net_->Shows(Network::Primary, Format::Rewarded), 0);
  EXPECT_FALSE(AdsManager::LoaderShowing());
  EXPECT_EQ(Coins(), coins);
  ASSERT_NE(AdsManager::Inst()->_rewardAd, nullptr);
  EXPECT_TRUE(AdsManager::Inst()->_rewardAd->CanShowAd()) << "kept for the next request";
}

}  // namespace
