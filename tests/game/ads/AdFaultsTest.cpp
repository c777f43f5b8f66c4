// Networks that misbehave as real ones do: callbacks twice, out of order or
// after a failure, adverts that expire or lose the connection. Whatever they
// do, an advert's action runs at most once, and only when it should.
#include "AdsTestSupport.h"
#include "game/ads/SecondaryAdsManager.h"

using namespace adstest;

namespace {

struct FaultCase {
  const char* name;
  const char* script;
  Format format;     // Interstitial: ShowInterstitialAd; Rewarded: RequestAndLoadRewardedAd
  bool strayClose;   // the SDK's close comes once more after everything
  int runs;          // how often the action must have run
  float held = 1;    // seconds the loaded interstitial is held before the show
  int shows = -1;    // full-screen shows asked of the networks (-1: any)
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class NetworkFault : public AdsFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(NetworkFault, TheActionRunsAtMostOnce) {
  const auto& c = GetParam();
  Ads(c.script);
  Boot();
  Run(1.0f);  // the secondary network has started and loaded
  if (c.format == Format::Interstitial) {
    Manager().RequestAndLoadInterstitialAd(false);
    Run(c.held);
  }
  int runs = 0;
  if (c.format == Format::Interstitial)
    Manager().ShowInterstitialAd("LevelComplete", [&] { ++runs; });
  else
    Manager().RequestAndLoadRewardedAd([&] { ++runs; });
  Run(10.0f);
  if (c.strayClose) Manager().Interstitial_Close();
  Run(1.0f);
  EXPECT_EQ(runs, c.runs);
  if (c.shows >= 0) {
    EXPECT_EQ(Shows(Network::Primary, c.format) + Shows(Network::Secondary, c.format), c.shows);
  }
  EXPECT_FALSE(net().fullScreenUp());
  EXPECT_FALSE(LoaderUp());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NetworkFault,
    ::testing::Values(
        FaultCase{"PrimaryClosedTwice", R"({"primary": {"interstitial": [{"latency": 0.3, "fault": "twice"}]}})",
                  Format::Interstitial, false, 1},
        FaultCase{"ClosedAgainLater", R"({"primary": {"interstitial": [{"latency": 0.3}]}})", Format::Interstitial,
                  true, 1},
        FaultCase{"SecondaryCompletedTwice",
                  R"({"primary": {"interstitial": [{"load": "error", "latency": 0.2}]},
                      "secondary": {"interstitial": [{"latency": 0.3, "fault": "twice"}]}})",
                  Format::Interstitial, false, 1},
        FaultCase{"ClosedAfterAFailedShow",
                  R"({"primary": {"interstitial": [{"latency": 0.3, "view": "show_failed"}]}})", Format::Interstitial,
                  true, 0},
        FaultCase{"PrimaryLostMidShow", R"({"primary": {"interstitial": [{"latency": 0.3, "fault": "lost_mid_show"}]}})",
                  Format::Interstitial, true, 0},
        FaultCase{"SecondaryLostMidShow",
                  R"({"primary": {"interstitial": [{"load": "error", "latency": 0.2}]},
                      "secondary": {"interstitial": [{"latency": 0.3, "fault": "lost_mid_show"}]}})",
                  Format::Interstitial, true, 0},
        // Expired before the show: nothing can be shown, the action runs at once.
        FaultCase{"ExpiredWhileHeld", R"({"primary": {"interstitial": [{"latency": 0.3, "fault": "expire"}]},
                                          "secondary": {"interstitial": ["no_fill"]}})",
                  Format::Interstitial, false, 1, 4.0f, 0},
        FaultCase{"RewardedAnsweredAndPaidTwice", R"({"primary": {"rewarded": [{"latency": 0.3, "fault": "twice"}]}})",
                  Format::Rewarded, false, 1},
        FaultCase{"RewardedClosedBeforeItsReward",
                  R"({"primary": {"rewarded": [{"latency": 0.3, "fault": "out_of_order"}]}})", Format::Rewarded, false,
                  1},
        FaultCase{"RewardedLostMidShow", R"({"primary": {"rewarded": [{"latency": 0.3, "fault": "lost_mid_show"}]},
                                             "secondary": {"rewarded": ["no_fill"]}})",
                  Format::Rewarded, false, 0},
        FaultCase{"SecondaryRewardedTwice", R"({"primary": {"rewarded": [{"load": "no_fill", "latency": 0.2}]},
                                                "secondary": {"rewarded": [{"latency": 0.3, "fault": "twice"}]}})",
                  Format::Rewarded, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// An interstitial that failed to show drops its action: the next show with
// nothing ready runs its own at once, and a stray close runs neither again.
TEST_F(AdsFixture, AfterAFailedShowTheNextPressLeadsOnOnce) {
  Ads(R"({"primary": {"interstitial": [{"latency": 0.3, "view": "show_failed"}, "no_fill"]},
          "secondary": {"interstitial": ["no_fill"]}})");
  Boot();
  Run(1.0f);
  Manager().RequestAndLoadInterstitialAd(false);
  Run(1.0f);
  int first = 0, second = 0;
  Manager().ShowInterstitialAd("LevelComplete", [&] { ++first; });
  Run(0.5f);
  Manager().ShowInterstitialAd("LevelComplete", [&] { ++second; });
  Manager().Interstitial_Close();
  Run(1.0f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

}  // namespace
