// The advert flow's small print: the delays between a network's answer and
// what the game does with it, which unit each request names, and when the
// secondary interstitial may stand in.
#include "AdsTestSupport.h"
#include "game/ads/SecondaryAdsManager.h"

using namespace adstest;
using game::AdsManager;
using game::GameManager;
using game::Screens;

namespace {

class AdsRules : public AdsFixture {
 protected:
  /// Runs frames until done(); the game time that took, or -1 when it never came.
  float TimeUntil(const std::function<bool()>& done, float maxSeconds) {
    float t = 0;
    for (; t < maxSeconds; t += 0.02f) {
      if (done()) return t;
      Frames(1);
    }
    return done() ? t : -1.0f;
  }
  bool Up(const char* name) {
    engine::Node* n = AdNode(name);
    return n && n->activeInHierarchy();
  }
};

TEST_F(AdsRules, ASplashLoadedOnTheLaunchScreenShowsEightHundredthsLater) {
  AdsManager::SetSplashInterstitialShowCount(2);
  Ads(R"({"primary": {"interstitial": [{"load": "fill", "latency": 0.5}]}})");
  Boot(true);
  ASSERT_GE(TimeUntil([&] { return Manager()._interstitialAd != nullptr; }, 3), 0);
  float delay = TimeUntil([&] { return net().fullScreenUp(); }, 1);
  EXPECT_GE(delay, 0.06f);
  EXPECT_LE(delay, 0.12f);
  EXPECT_EQ(GameManager::ActiveScreen, Screens::LaunchScreen);
}

TEST_F(AdsRules, TheInterstitialsActionRunsNineHundredthsAfterItCloses) {
  Ads(R"({"primary": {"interstitial": [{"load": "fill", "latency": 0.2}]}})");
  Boot();
  Manager().RequestAndLoadInterstitialAd(false);
  Run(0.5f);
  int ran = 0;
  Manager().ShowInterstitialAd("LevelComplete", [&] { ++ran; });
  ASSERT_TRUE(net().fullScreenUp() || RunUntil([&] { return net().fullScreenUp(); }, 0.2f));
  ASSERT_GE(TimeUntil([&] { return !net().fullScreenUp(); }, 4), 0);
  EXPECT_EQ(ran, 0);
  float delay = TimeUntil([&] { return ran > 0; }, 1);
  EXPECT_GE(delay, 0.07f);
  EXPECT_LE(delay, 0.13f);
  Run(1.0f);
  EXPECT_EQ(ran, 1);
}

TEST_F(AdsRules, AnEarnedRewardIsPaidEightHundredthsAfterTheCountdownEnds) {
  Ads(R"({"primary": {"rewarded": [{"load": "fill", "latency": 0.2}]}})", /*playerPresent=*/true);
  Boot();
  int paid = 0;
  Manager().RequestAndLoadRewardedAd([&] { ++paid; });
  ASSERT_TRUE(RunUntil([&] { return net().fullScreenUp(); }, 1));
  ASSERT_GE(TimeUntil([&] { return Up("AdCloseBtn"); }, 6), 0);  // the countdown is over: earned
  EXPECT_EQ(paid, 0);
  float delay = TimeUntil([&] { return paid > 0; }, 1);
  EXPECT_GE(delay, 0.06f);
  EXPECT_LE(delay, 0.12f);
}

// The splash names the splash unit and a level's interstitial the ordinary one.
TEST_F(AdsRules, EachInterstitialRequestNamesItsOwnUnit) {
  settings.Set(game::ads_settings::kUseTestId, "false");
  settings.Set(game::ads_settings::kAndroidInterstitial, "drovix-android/interstitial");
  settings.Set(game::ads_settings::kAndroidSplash, "drovix-android/splash");
  settings.Set(game::ads_settings::kAndroidBanner, "drovix-android/banner");
  settings.Set(game::ads_settings::kAndroidRewarded, "drovix-android/rewarded");
  AdsManager::SetSplashInterstitialShowCount(2);
  Ads(R"({"primary": {"interstitial": [{"load": "fill", "latency": 0.3}]}})");
  Boot(true);
  ASSERT_TRUE(RunUntil([&] { return net().fullScreenUp(); }, 3));
  EXPECT_EQ(Overlay().unitTxt->text, "drovix-android/splash");
  ASSERT_TRUE(RunUntil([&] { return GameManager::ActiveScreen == Screens::HomeScreen; }, 4));
  Run(0.2f);
  Manager().RequestAndLoadInterstitialAd(false);
  Run(0.5f);
  Manager().ShowInterstitialAd("LevelComplete", nullptr);
  ASSERT_TRUE(net().fullScreenUp() || RunUntil([&] { return net().fullScreenUp(); }, 0.2f));
  EXPECT_EQ(Overlay().unitTxt->text, "drovix-android/interstitial");
}

// After a primary interstitial has shown, the secondary may stand in only
// once a new primary request has been sent.
TEST_F(AdsRules, APrimaryShowUsesUpTheRequestTheSecondaryWouldStandInFor) {
  Ads(R"({"primary": {"interstitial": [{"load": "fill", "latency": 0.2}]},
          "secondary": {"interstitial": [{"load": "fill", "latency": 0.3}]}})");
  Boot();
  Run(1.0f);
  ASSERT_TRUE(game::SecondaryAdsManager::IsSecondaryInterstitialLoad);
  Manager().RequestAndLoadInterstitialAd(false);
  Run(0.5f);
  int first = 0, second = 0;
  Manager().ShowInterstitialAd("LevelComplete", [&] { ++first; });
  ASSERT_TRUE(RunUntil([&] { return first == 1; }, 4));
  EXPECT_EQ(Shows(Network::Primary, Format::Interstitial), 1);
  Manager().ShowInterstitialAd("LevelComplete", [&] { ++second; });
  EXPECT_EQ(second, 1) << "nothing requested since the primary's show: the action runs at once";
  EXPECT_EQ(Shows(Network::Secondary, Format::Interstitial), 0);
  EXPECT_FALSE(net().fullScreenUp());
}

// A missing rewarded unit is said once, like the others (BannerTest covers the
// banner; the warning is once per process, so no other test here leaves this unit out).
TEST_F(AdsRules, AMissingRewardedUnitIsLoggedOnce) {
  settings.Set(game::ads_settings::kUseTestId, "false");
  settings.Set(game::ads_settings::kAndroidBanner, "drovix-android/banner");
  settings.Set(game::ads_settings::kAndroidInterstitial, "drovix-android/interstitial");
  settings.Set(game::ads_settings::kAndroidSplash, "drovix-android/splash");
  Ads();
  Boot();
  int rewards = 0;
  for (int i = 0; i < 2; ++i) {
    Manager().RequestAndLoadRewardedAd([&] { ++rewards; });
    Run(2.0f);
  }
  int lines = 0;
  for (auto& l : logs) lines += l.find("no rewarded ad unit id") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(rewards, 0) << "an empty unit never fills";
}

// Before any primary request the secondary interstitial does not stand in.
TEST_F(AdsRules, NoPrimaryRequestYetMeansNoSecondaryInterstitial) {
  Ads(R"({"secondary": {"interstitial": [{"load": "fill", "latency": 0.3}]}})");
  Boot();
  Run(1.0f);
  ASSERT_TRUE(game::SecondaryAdsManager::IsSecondaryInterstitialLoad);
  int ran = 0;
  Manager().ShowInterstitialAd("ShowLoaded", [&] { ++ran; });
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(Shows(Network::Secondary, Format::Interstitial), 0);
  EXPECT_FALSE(net().fullScreenUp());
}

// The banner strip a player sees goes when its banner is destroyed.
TEST_F(AdsRules, TheBannerStripOnScreenFollowsTheBanner) {
  Ads(R"({"primary": {"banner": [{"latency": 0.2}]}})");
  Boot();
  Manager().RequestBannerAd();
  Run(0.5f);
  EXPECT_TRUE(Up("AdBanner"));
  Manager().RequestBannerAd();
  Frames(1);
  EXPECT_FALSE(Up("AdBanner")) << "the old banner is gone before the new one loads";
  EXPECT_EQ(Overlay().bannerNetwork(), "");
  Run(0.5f);
  EXPECT_TRUE(Up("AdBanner"));
}

// The secondary network runs in test mode exactly when the test units are used.
class SecondaryMode : public AdsRules, public ::testing::WithParamInterface<bool> {};

TEST_P(SecondaryMode, FollowsTheTestIdSetting) {
  settings.Set(game::ads_settings::kUseTestId, GetParam() ? "true" : "false");
  for (const char* key : {game::ads_settings::kAndroidBanner, game::ads_settings::kAndroidRewarded,
                          game::ads_settings::kAndroidInterstitial, game::ads_settings::kAndroidSplash})
    settings.Set(key, std::string("drovix-android/") + key);
  Ads();
  Boot();
  Run(0.5f);
  EXPECT_EQ(Manager().useTestId, GetParam());
  EXPECT_EQ(net().secondaryTestMode(), GetParam());
  Manager().RequestAndLoadInterstitialAd(false);
  ASSERT_TRUE(RunUntil([&] { return Manager()._interstitialAd && Manager()._interstitialAd->CanShowAd(); }, 3));
  Manager().ShowInterstitialAd("LevelComplete", nullptr);
  ASSERT_TRUE(net().fullScreenUp() || RunUntil([&] { return net().fullScreenUp(); }, 0.2f));
  EXPECT_EQ(Overlay().tagTxt->text, GetParam() ? "Test Ad" : "Ad") << "a test advert says so";
}

INSTANTIATE_TEST_SUITE_P(Settings, SecondaryMode, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TestIds" : "AccountIds"; });

// The bar under the countdown is full exactly when the close control comes.
TEST_F(AdsRules, TheCountdownBarFillsWithTheCountdown) {
  Ads(R"({"primary": {"rewarded": [{"load": "fill", "latency": 0.2}]}})", /*playerPresent=*/true);
  Boot();
  Manager().RequestAndLoadRewardedAd([] {});
  ASSERT_TRUE(RunUntil([&] { return net().fullScreenUp(); }, 1));
  Frames(1);
  EXPECT_LT(Overlay().progress->value, 2.0f);
  Run(2.5f);
  EXPECT_NEAR(Overlay().progress->value, 50.0f, 2.0f);
  ASSERT_TRUE(RunUntil([&] { return Up("AdCloseBtn"); }, 4));
  EXPECT_NEAR(Overlay().progress->value, 100.0f, 0.01f);
}

// A press on the primary's advert itself (it reports no clicks) changes nothing.
TEST_F(AdsRules, PressingThePrimarysAdvertItselfDoesNothing) {
  Ads(R"({"primary": {"interstitial": [{"load": "fill", "latency": 0.2}]}})", /*playerPresent=*/true);
  Boot();
  Manager().RequestAndLoadInterstitialAd(false);
  Run(0.5f);
  int ran = 0;
  Manager().ShowInterstitialAd("LevelComplete", [&] { ++ran; });
  ASSERT_TRUE(RunUntil([&] { return net().fullScreenUp(); }, 0.2f));
  Press("AdBody");
  Run(0.5f);
  EXPECT_TRUE(net().fullScreenUp());
  EXPECT_EQ(ran, 0);
}

TEST_F(AdsRules, QuittingTakesTheSecondarysBannerDownToo) {
  Ads(R"({"primary": {"banner": [{"load": "error", "latency": 0.3}]}, "secondary": {"banner": [{"latency": 0.3}]}})");
  Boot();
  Run(1.5f);
  Manager().RequestBannerAd();
  Run(1.0f);
  ASSERT_EQ(net().bannerOnScreen(), "Secondary");
  world().Quit();
  EXPECT_EQ(net().bannerOnScreen(), "");
}

// The secondary's game id: missing, it is said once; there, nothing is said.
class SecondaryGameId : public AdsRules, public ::testing::WithParamInterface<bool> {};

TEST_P(SecondaryGameId, IsMentionedOnlyWhenMissing) {
  const bool present = GetParam();
  settings.Set(game::ads_settings::kSecondaryAndroidGameId, present ? "5001001" : "");
  Ads();
  Boot();
  Run(0.5f);
  EXPECT_EQ(Logged("no secondary game id"), !present);
}

INSTANTIATE_TEST_SUITE_P(Settings, SecondaryGameId, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Present" : "Missing"; });

// A secondary interstitial is spent once shown: until its reload answers, a
// failed primary request leaves nothing to show and the action runs at once.
TEST_F(AdsRules, AShownSecondaryInterstitialIsSpentUntilItsReloadAnswers) {
  Ads(R"({"primary": {"interstitial": [{"load": "error", "latency": 0.1}]},
          "secondary": {"interstitial": [{"load": "fill", "latency": 0.3}, {"load": "fill", "latency": 20}]}})");
  Boot();
  Run(1.0f);
  ASSERT_TRUE(game::SecondaryAdsManager::IsSecondaryInterstitialLoad);
  Manager().RequestAndLoadInterstitialAd(false);
  Run(0.3f);
  int first = 0, second = 0;
  Manager().ShowInterstitialAd("LevelComplete", [&] { ++first; });
  ASSERT_TRUE(RunUntil([&] { return first == 1; }, 4));
  EXPECT_EQ(Shows(Network::Secondary, Format::Interstitial), 1);
  Manager().RequestAndLoadInterstitialAd(false);
  Run(0.3f);  // the primary failed again; the secondary's reload takes 20 s
  Manager().ShowInterstitialAd("LevelComplete", [&] { ++second; });
  Frames(1);
  EXPECT_EQ(second, 1) << "nothing to show: the way on is not held up";
  EXPECT_EQ(Shows(Network::Secondary, Format::Interstitial), 1);
}

// A splash that closes early ends the launch bar: the banner is asked for once, not again at 7 s.
TEST_F(AdsRules, AnEarlySplashEndsTheLaunchOnce) {
  AdsManager::SetSplashInterstitialShowCount(2);
  Ads(R"({"primary": {"interstitial": [{"load": "fill", "latency": 0.5}]}})");
  Boot(true);
  // ActiveScreen reads HomeScreen before anything is shown: wait for the launch first.
  ASSERT_TRUE(RunUntil([] { return GameManager::ActiveScreen == Screens::LaunchScreen; }, 1));
  ASSERT_TRUE(RunUntil([] { return GameManager::ActiveScreen == Screens::HomeScreen; }, 6));
  EXPECT_LT(world().time().time, 6.0) << "the splash ended the launch early";
  EXPECT_EQ(Loads(Network::Primary, Format::Banner), 1);
  Run(5.0f);  // past the bar's 7 s
  EXPECT_EQ(Loads(Network::Primary, Format::Banner), 1);
  EXPECT_EQ(GameManager::ActiveScreen, Screens::HomeScreen);
}

// A secondary interstitial that fails to show is gone: pressed again, the button leads on at once.
TEST_F(AdsRules, ASecondaryInterstitialThatFailsToShowIsNotTriedAgain) {
  Ads(R"({"primary": {"interstitial": [{"load": "error", "latency": 0.1}]},
          "secondary": {"interstitial": [{"load": "fill", "latency": 0.3, "view": "show_failed"},
                                         {"load": "fill", "latency": 20}]}})");
  Boot();
  Run(1.0f);
  ASSERT_TRUE(game::SecondaryAdsManager::IsSecondaryInterstitialLoad);
  Manager().RequestAndLoadInterstitialAd(false);
  Run(0.3f);
  int first = 0, second = 0;
  Manager().ShowInterstitialAd("LevelComplete", [&] { ++first; });
  Run(0.5f);
  EXPECT_EQ(first, 0) << "a show that failed runs no action";
  EXPECT_FALSE(net().fullScreenUp());
  Manager().RequestAndLoadInterstitialAd(false);
  Run(0.3f);
  Manager().ShowInterstitialAd("LevelComplete", [&] { ++second; });
  Frames(1);
  EXPECT_EQ(second, 1);
}

TEST_F(AdsRules, QuittingDestroysAKeptRewardedVideo) {
  Ads(R"({"primary": {"rewarded": [{"load": "fill", "latency": 1.0}]}})");
  Boot();
  Manager().RequestAndLoadRewardedAd([] {});
  Frames(1);
  AdsManager::ShowLoader(false);  // the player gave up waiting: the video is kept
  Run(1.5f);
  ASSERT_TRUE(Manager()._rewardAd && Manager()._rewardAd->CanShowAd());
  world().Quit();
  EXPECT_FALSE(Manager()._rewardAd->CanShowAd());
}

TEST_F(AdsRules, ASecondaryThatFailsToStartIsLogged) {
  Ads(R"({"secondary": {"init": "fail"}})");
  Boot();
  Run(1.0f);
  EXPECT_TRUE(Logged("Secondary Initialization Failed"));
}

TEST_F(AdsRules, ARefusedVideoIsClosedOneSecondIn) {
  Ads(R"({"primary": {"rewarded": [{"load": "fill", "latency": 0.2, "view": "skipped"}]}})");
  Boot();
  int paid = 0;
  Manager().RequestAndLoadRewardedAd([&] { ++paid; });
  ASSERT_TRUE(RunUntil([&] { return net().fullScreenUp(); }, 1));
  float up = TimeUntil([&] { return !net().fullScreenUp(); }, 3);
  EXPECT_GE(up, 0.9f);
  EXPECT_LE(up, 1.1f);
  Run(0.5f);
  EXPECT_EQ(paid, 0);
}

}  // namespace
