// Interstitials: the launch splash over the first launches, a splash that
// loads too late, the secondary network standing in, and the rule that the
// secondary interstitial shows once per primary request.
#include "AdsTestSupport.h"
#include "game/ads/SecondaryAdsManager.h"

using namespace adstest;
using game::AdsManager;
using game::GameManager;
using game::Screens;

namespace {

class Interstitials : public AdsFixture {};

struct LaunchCase {
  const char* name;
  // 0 leaves the store untouched, so the first launch runs with the value absent and not with a
  // stored zero.
  int storedCount;  // 0: nothing stored (first launch after installation)
  bool requested;   // a splash request 1 s after start
  bool homeEarly;   // the splash closed and opened the home screen before the bar ended
  int countAfter;
};

class Splash : public AdsFixture, public ::testing::WithParamInterface<LaunchCase> {};

// The count carries over from launch to launch: a stored 2 requests a splash and its close stores
// 1, a stored 1 skips the splash and leaves 2, so the next launch is due again.
TEST_P(Splash, AlternatesOverLaunches) {
  const auto& c = GetParam();
  if (c.storedCount) AdsManager::SetSplashInterstitialShowCount(c.storedCount);
  Ads(R"({"primary": {"interstitial": [{"load": "fill", "latency": 0.5}]}})");
  Boot(true);
  Run(0.9f);
  EXPECT_EQ(Loads(Network::Primary, Format::Interstitial), 0);
  // All three cases read 2 here, yet only the launch that began with 2 goes on to request. The
  // decision therefore has to rest on the value from before this overwrite.
  EXPECT_EQ(AdsManager::SplashInterstitialShowCount(), 2) << "every launch stores 2";
  Run(0.3f);
  // 1.2 s after start, just past the request at 1 s; the check at 0.9 s was just before it.
  EXPECT_EQ(Loads(Network::Primary, Format::Interstitial), c.requested ? 1 : 0);
  Run(4.0f);  // loaded at 1.5 s, shown 0.08 s later, closed after 2.5 s, home 0.09 s after that
  // This is 5.2 s after start. A shown splash has led home by about 4.2 s, while the launches
  // without one are still waiting for the bar.
  EXPECT_EQ(GameManager::ActiveScreen == Screens::HomeScreen, c.homeEarly);
  EXPECT_EQ(AdsManager::SplashInterstitialShowCount(), c.countAfter);
  EXPECT_FALSE(net().fullScreenUp());
}

INSTANTIATE_TEST_SUITE_P(Launches, Splash,
                         ::testing::Values(LaunchCase{"First", 0, false, false, 2},
                                           LaunchCase{"Second", 2, true, true, 1},
                                           LaunchCase{"AfterOneWasShown", 1, false, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The request at 1 s with 8 s of latency answers at about 9 s. Home is already open at 7.2 s, and
// the look at 9.7 s finds the advert held but not shown.
TEST_F(Interstitials, ASplashThatLoadsAfterTheBarIsKeptForTheNextShow) {
  AdsManager::SetSplashInterstitialShowCount(2);
  Ads(R"({"primary": {"interstitial": [{"load": "fill", "latency": 8}]}})");
  Boot(true);
  Run(7.2f);
  ASSERT_EQ(GameManager::ActiveScreen, Screens::HomeScreen);
  Run(2.5f);
  ASSERT_NE(Manager()._interstitialAd, nullptr);
  EXPECT_TRUE(Manager()._interstitialAd->CanShowAd());
  EXPECT_FALSE(net().fullScreenUp()) << "not shown on the home screen";
  EXPECT_EQ(AdsManager::SplashInterstitialShowCount(), 2) << "requested but not shown: due again next launch";

  int ran = 0;
  Manager().ShowInterstitialAd("LevelComplete", [&] { ++ran; });
  EXPECT_TRUE(net().fullScreenUp());
  EXPECT_EQ(ran, 0);
  // Covers the 2.5 s view and the 0.09 s before the action runs.
  Run(2.7f);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(AdsManager::SplashInterstitialShowCount(), 2) << "only a splash close stores 1";
}

TEST_F(Interstitials, TheSecondaryStandsInForAFailedPrimarySplash) {
  AdsManager::SetSplashInterstitialShowCount(2);
  Ads(R"({"primary": {"interstitial": [{"load": "error", "latency": 1}]},
          "secondary": {"interstitial": [{"load": "fill", "latency": 0.3}]}})");
  Boot(true);
  Run(2.1f);  // the secondary loaded at 0.6 s; the primary failed at 2 s, on the launch screen
  EXPECT_EQ(Shows(Network::Secondary, Format::Interstitial), 1);
  EXPECT_TRUE(net().fullScreenUp());
  Run(2.7f);
  // Only 4.8 s have passed, and a launch without a splash is still not home at 5.2 s, so it is the
  // advert's completion and not the bar that opened the screen.
  EXPECT_EQ(GameManager::ActiveScreen, Screens::HomeScreen) << "the stand-in's completion opens the home screen";
  EXPECT_EQ(AdsManager::SplashInterstitialShowCount(), 1);
  EXPECT_EQ(Loads(Network::Secondary, Format::Interstitial), 2) << "a completed secondary interstitial reloads";
}

TEST_F(Interstitials, NothingReadyAnywhereRunsTheActionAtOnceAndLoadsTheSecondary) {
  Ads(R"({"secondary": {"interstitial": ["no_fill"]}})");
  Boot();
  Run(1.5f);
  // Taken after the start-up load has failed, so the difference below counts only the load that
  // the show call starts.
  int before = Loads(Network::Secondary, Format::Interstitial);
  int ran = 0;
  Manager().ShowInterstitialAd("LevelComplete", [&] { ++ran; });
  // No frame has run since the call, so the action must run inside ShowInterstitialAd itself.
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(Loads(Network::Secondary, Format::Interstitial), before + 1);
}

TEST_F(Interstitials, TheSecondaryShowsOncePerPrimaryRequest) {
  Ads(R"({"primary": {"interstitial": [{"load": "error", "latency": 0.2}]},
          "secondary": {"interstitial": [{"load": "fill", "latency": 0.3}]}})");
  Boot();
  Run(1.0f);
  ASSERT_TRUE(game::SecondaryAdsManager::IsSecondaryInterstitialLoad);
  // This request fails, but it is what entitles the secondary to one show. Without it the first
  // show below would run its action at once, as the second does.
  Manager().RequestAndLoadInterstitialAd(false);
  Run(0.5f);  // failed, off the launch screen: nothing shown
  EXPECT_FALSE(net().fullScreenUp());

  int first = 0, second = 0;
  Manager().ShowInterstitialAd("LevelComplete", [&] { ++first; });
  EXPECT_EQ(first, 0);
  EXPECT_TRUE(net().fullScreenUp());
  Run(3.0f);
  EXPECT_EQ(first, 1);
  // Gives the 0.3 s reload time to finish, so the second show is turned down by the
  // once-per-request rule and not for want of a loaded advert.
  Run(1.0f);
  ASSERT_TRUE(game::SecondaryAdsManager::IsSecondaryInterstitialLoad) << "reloaded";
  Manager().ShowInterstitialAd("LevelComplete", [&] { ++second; });
  EXPECT_EQ(second, 1) << "no primary request since the last show: the action runs at once";
  EXPECT_EQ(Shows(Network::Secondary, Format::Interstitial), 1);
}

// The second request answers at 0.5 s and is held at the 1 s check. The first answers at 2 s and
// replaces it, which the check at 2.2 s sees as a different advert.
TEST_F(Interstitials, TheLoadThatAnswersLastIsTheOneHeld) {
  Ads(R"({"primary": {"interstitial": [{"latency": 2}, {"latency": 0.5}]}})");
  Boot();
  Manager().RequestAndLoadInterstitialAd(false);
  Manager().RequestAndLoadInterstitialAd(false);
  EXPECT_EQ(Loads(Network::Primary, Format::Interstitial), 2) << "no guard against a request in flight";
  Run(1.0f);
  auto early = Manager()._interstitialAd;
  ASSERT_NE(early, nullptr);
  Run(1.2f);
  EXPECT_NE(Manager()._interstitialAd, early);
}

}  // namespace
