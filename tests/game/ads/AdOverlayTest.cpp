// The test advert on screen, pressed through the pointer path as a player
// (or autoplay --watch-ads) does: "AdCloseBtn" can be pressed only once
// closing forfeits nothing; "AdSkipBtn" closes a rewarded video early and
// forfeits it; while an advert is up nothing under it gets a press or the
// back key.
#include "AdsTestSupport.h"

using namespace adstest;

namespace {

class OverlayTest : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    Ads(R"({"primary": {"interstitial": [{"latency": 0.2}], "rewarded": [{"latency": 0.2}]}})", /*playerPresent=*/true);
    Boot();
  }
  bool Active(const char* name) {
    engine::Node* n = AdNode(name);
    return n && n->activeInHierarchy();
  }
};

TEST_F(OverlayTest, TheInterstitialCanBeClosedAfterTwoSecondsAndThenRunsTheAction) {
  Manager().RequestAndLoadInterstitialAd(false);
  Run(0.5f);
  int ran = 0;
  Manager().ShowInterstitialAd("LevelComplete", [&] { ++ran; });
  Frames(1);
  ASSERT_TRUE(Active("AdFullScreen"));
  EXPECT_FALSE(Active("AdCloseBtn"));
  EXPECT_FALSE(Active("AdSkipBtn")) << "an interstitial has nothing to forfeit";
  Run(1.9f);
  EXPECT_FALSE(Active("AdCloseBtn"));
  Press("AdCloseBtn");  // where it will be: the advert's backdrop takes the press
  EXPECT_TRUE(net().fullScreenUp());
  Run(0.2f);
  ASSERT_TRUE(Active("AdCloseBtn"));
  Run(10.0f);
  EXPECT_TRUE(net().fullScreenUp()) << "a player at the screen closes it, nobody else";
  EXPECT_EQ(ran, 0);
  Press("AdCloseBtn");
  EXPECT_FALSE(Active("AdFullScreen"));
  EXPECT_EQ(ran, 0) << "the close reaches the action 0.09 s later";
  Run(0.12f);
  EXPECT_EQ(ran, 1);
}

struct RewardedPress {
  const char* name;
  float at;            // seconds after the advert went up
  const char* button;  // the control pressed
  int rewards;
};

class RewardedOverlay : public OverlayTest, public ::testing::WithParamInterface<RewardedPress> {};

TEST_P(RewardedOverlay, PaysOnlyWhenClosedAfterTheCountdown) {
  const auto& c = GetParam();
  int rewards = 0;
  Manager().RequestAndLoadRewardedAd([&] { ++rewards; });
  ASSERT_TRUE(RunUntil([&] { return net().fullScreenUp(); }, 1));
  Frames(1);
  EXPECT_TRUE(Active("AdSkipBtn"));
  EXPECT_FALSE(Active("AdCloseBtn"));
  Run(c.at);
  Press(c.button);
  EXPECT_FALSE(net().fullScreenUp());
  Run(0.5f);
  EXPECT_EQ(rewards, c.rewards);
  EXPECT_FALSE(LoaderUp()) << "the close hides the loader";
}

INSTANTIATE_TEST_SUITE_P(Cases, RewardedOverlay,
                         ::testing::Values(RewardedPress{"SkippedEarly", 2.0f, "AdSkipBtn", 0},
                                           RewardedPress{"SkippedAtTheLastMoment", 4.8f, "AdSkipBtn", 0},
                                           RewardedPress{"ClosedAfterTheCountdown", 5.1f, "AdCloseBtn", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlayTest, TheRewardIsPaidWhenTheCountdownEndsEvenBeforeTheClose) {
  int rewards = 0;
  Manager().RequestAndLoadRewardedAd([&] { ++rewards; });
  ASSERT_TRUE(RunUntil([&] { return net().fullScreenUp(); }, 1));
  Run(4.9f);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(Active("AdSkipBtn"));
  Run(0.3f);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(Active("AdCloseBtn"));
  EXPECT_FALSE(Active("AdSkipBtn"));
  EXPECT_TRUE(net().fullScreenUp());
}

TEST_F(OverlayTest, WhileUpItTakesEveryPressAndTheBackKey) {
  Manager().RequestAndLoadRewardedAd(nullptr);
  ASSERT_TRUE(RunUntil([&] { return net().fullScreenUp(); }, 1));
  ASSERT_TRUE(LoaderUp());
  // A press anywhere lands on the advert, never on the game under it.
  engine::Node* advert = AdNode("AdFullScreen");
  for (engine::Vec2 canvas : {engine::Vec2{540, 960}, engine::Vec2{100, 100}, engine::Vec2{1000, 1800}}) {
    engine::Node* hit = world().input().Pick(engine::CanvasToScreen(canvas));
    ASSERT_NE(hit, nullptr);
    bool inside = false;
    for (engine::Node* n = hit; n; n = n->parent()) inside |= n == advert;
    EXPECT_TRUE(inside) << hit->name();
  }
  // Before the countdown ends the back key does nothing at all: the loader
  // under the advert stays, as does the advert.
  world().input().PressBack();
  Frames(1);
  EXPECT_TRUE(LoaderUp());
  EXPECT_TRUE(net().fullScreenUp());
  // After it, the back key closes the advert as its close control would.
  Run(5.0f);
  world().input().PressBack();
  Frames(1);
  EXPECT_FALSE(net().fullScreenUp());
  EXPECT_EQ(game::GameManager::ActivePopup, game::Popups::Null);
}

TEST_F(OverlayTest, TheCountdownShowsTheSecondsLeft) {
  Manager().RequestAndLoadRewardedAd(nullptr);
  ASSERT_TRUE(RunUntil([&] { return net().fullScreenUp(); }, 1));
  Frames(1);
  EXPECT_EQ(Overlay().countdownTxt->text, "Reward in 5 s");
  Run(1.5f);
  EXPECT_EQ(Overlay().countdownTxt->text, "Reward in 4 s");
  Run(4.0f);
  EXPECT_EQ(Overlay().countdownTxt->text, "Reward earned!");
  EXPECT_EQ(Overlay().networkTxt->text, "Primary network  \xC2\xB7  Rewarded");
  EXPECT_EQ(Overlay().unitTxt->text, game::ads_settings::kTestRewarded);
}

}  // namespace
