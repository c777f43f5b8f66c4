// The bottom banner: the primary's, the secondary standing in, offline, the
// clean-up at quit, and ad ids missing from the settings.
#include "AdsTestSupport.h"

using namespace adstest;

namespace {

// Boots the real scene on scripted ad networks and checks which banner reaches the screen, what a
// repeated request or a quit does to it, and how the ad unit ids are chosen. The script has to be
// installed before Boot, because the secondary asks for its first banner during startup. Each test
// then sends requests through the manager and runs game time past the scripted latencies. Results
// are read from the simulated networks' load counts and strip, from the overlay nodes, and from
// the captured logs and opened addresses.
struct BannerCase {
  const char* name;
  const char* script;
  bool online;
  const char* onScreen;  // network whose strip shows, or ""
  int primaryLoads, secondaryLoads;
};

class Banner : public AdsFixture, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(Banner, ShowsThePrimaryOrFallsBackToTheSecondary) {
  const auto& c = GetParam();
  Ads(c.script);
  Boot();
  Run(1.5f);  // the secondary initialised and tried its banner
  // Connectivity changes only after startup, so the secondary's own load is already counted: the
  // offline row expects 0 primary loads but still 1 secondary load.
  reach.Set(c.online);
  Manager().RequestBannerAd();
  // Long enough for a primary answer at 0.3 s and a secondary reload at another 0.3 s.
  Run(1.0f);
  EXPECT_EQ(net().bannerOnScreen(), c.onScreen);
  EXPECT_EQ(Overlay().bannerNetwork(), c.onScreen);
  // Wrapped in std::string so that the text is compared, not two pointers.
  EXPECT_EQ(AdNode("AdBanner")->activeSelf(), std::string(c.onScreen) != "");
  EXPECT_EQ(Loads(Network::Primary, Format::Banner), c.primaryLoads);
  EXPECT_EQ(Loads(Network::Secondary, Format::Banner), c.secondaryLoads);
  if (std::string(c.onScreen) == "Secondary") {
    EXPECT_EQ(Manager().BannerView, nullptr) << "the primary view is destroyed";
  }
}

// The secondary count starts at 1 from startup. It reaches 2 only where the primary fails while
// the secondary holds no banner: that request loads one instead of showing one.
INSTANTIATE_TEST_SUITE_P(Cases, Banner,
                         ::testing::Values(BannerCase{"Primary", R"({"primary": {"banner": [{"latency": 0.3}]}})", true,
                                                      "Primary", 1, 1},
                                           BannerCase{"SecondaryStandsIn",
                                                      R"({"primary": {"banner": [{"load": "error", "latency": 0.3}]},
                                     "secondary": {"banner": [{"latency": 0.3}]}})",
                                                      true, "Secondary", 1, 1},
                                           BannerCase{"SecondaryNotLoadedOnlyLoads",
                                                      R"({"primary": {"banner": [{"load": "no_fill", "latency": 0.3}]},
                                     "secondary": {"banner": [{"load": "no_fill", "latency": 0.3}]}})",
                                                      true, "", 1, 2},
                                           BannerCase{"OfflineAsksForNothing", R"({})", false, "", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

class BannerFlow : public AdsFixture {};

TEST_F(BannerFlow, ARequestReplacesTheBannerAndQuitTakesEveryFormatDown) {
  Ads(R"({"primary": {"banner": [{"latency": 0.2}]}})");
  Boot();
  Manager().RequestBannerAd();
  Run(0.5f);
  ASSERT_EQ(net().bannerOnScreen(), "Primary");
  EXPECT_EQ(PickAt("AdBanner"), AdNode("AdBanner")) << "a press on the banner does not reach the screen under it";
  Manager().RequestBannerAd();
  // No frame runs between the request and these checks, so both the new load and the removal of
  // the old banner must happen inside the call.
  EXPECT_EQ(Loads(Network::Primary, Format::Banner), 2);
  EXPECT_EQ(net().bannerOnScreen(), "") << "the old one is destroyed before the new one loads";
  Run(0.5f);
  EXPECT_EQ(net().bannerOnScreen(), "Primary");
  Manager().RequestAndLoadInterstitialAd(false);
  Run(1.0f);
  // The advert must be showable here, or the false after Quit would prove nothing.
  ASSERT_TRUE(Manager()._interstitialAd && Manager()._interstitialAd->CanShowAd());
  world().Quit();
  EXPECT_EQ(net().bannerOnScreen(), "");
  EXPECT_FALSE(Manager()._interstitialAd->CanShowAd());
}

TEST_F(BannerFlow, OpenHandsTheAdvertiserAddressToTheUrlOpener) {
  Ads(R"({"primary": {"banner": [{"latency": 0.2}]}, "secondary": {"banner": [{"latency": 0.2}]}})");
  Boot();
  Overlay().On_Banner_Open_Click();
  EXPECT_TRUE(opener.opened.empty()) << "no banner is up yet";
  Manager().RequestBannerAd();
  Run(0.5f);
  ASSERT_EQ(net().bannerOnScreen(), "Primary");
  Press("Open");
  // Comparing the whole list also shows that the earlier click, with no banner up, added nothing.
  EXPECT_EQ(opener.opened, std::vector<std::string>{platform::ads::kTestBannerAdvertiser});
  EXPECT_EQ(net().bannerOnScreen(), "Primary") << "the banner stays up";
}

TEST_F(BannerFlow, MissingIdsLogOnceAndLeaveTheirFormatUnfilled) {
  settings.Set(game::ads_settings::kUseTestId, "false");
  settings.Set(game::ads_settings::kAndroidRewarded, "drovix-android/rewarded");
  Ads(R"({"secondary": {"banner": ["no_fill"]}})");
  Boot();
  Run(1.0f);
  for (int i = 0; i < 3; ++i) {
    Manager().RequestBannerAd();
    Run(1.0f);
  }
  // The warning is given once per process, so an earlier test in the same process that left the
  // banner unit out would bring this count to 0.
  int lines = 0;
  for (auto& l : logs) lines += l.find("no banner ad unit id") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(net().bannerOnScreen(), "");
  EXPECT_EQ(Manager()._rewardVideoID, "drovix-android/rewarded");
  EXPECT_FALSE(Logged("no rewarded ad unit id"));
  // The unit that is there still fills.
  int rewards = 0;
  Manager().RequestAndLoadRewardedAd([&] { ++rewards; });
  // Covers the load, the 5 s countdown and the short delay before the reward is paid.
  Run(8.0f);
  EXPECT_EQ(rewards, 1);
}

TEST_F(BannerFlow, TestIdsReplaceTheAccountUnitsAndTheSecondaryRunsInTestMode) {
  // An account unit is set on purpose, to show that the test id wins over it.
  settings.Set(game::ads_settings::kAndroidBanner, "drovix-android/banner");
  Ads();
  Boot();
  Run(1.0f);
  EXPECT_TRUE(Manager().useTestId);
  EXPECT_EQ(Manager()._bannerID, game::ads_settings::kTestBanner);
  EXPECT_EQ(Manager()._splashInterstitialID, game::ads_settings::kTestInterstitial);
  EXPECT_TRUE(net().secondaryTestMode());
  EXPECT_TRUE(net().pauseOnBackground());
  EXPECT_EQ(world().time().targetFrameRate, 1000);
  EXPECT_FALSE(world().time().multiTouchEnabled);
}

}  // namespace
