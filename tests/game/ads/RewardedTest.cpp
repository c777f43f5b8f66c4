// Rewarded videos: one load for two requests, the back key with the loader
// up, offline, no fill anywhere, a skipped secondary video, and the loader
// panel's 20 s limit.
#include <algorithm>

#include "AdsTestSupport.h"
#include "game/ads/SecondaryAdsManager.h"

using namespace adstest;
using game::AdsManager;

namespace {

class Rewarded : public AdsFixture {};

// The second request joins the load in flight and its action replaces the first one. The video
// arrives 1 s after the first request, and the remaining time covers the view and its close.
TEST_F(Rewarded, TwoRequestsDuringOneLoadShareItAndOnlyTheSecondActionRuns) {
  Ads(R"({"primary": {"rewarded": [{"latency": 1}]}})");
  Boot();
  int a = 0, b = 0;
  Manager().RequestAndLoadRewardedAd([&] { ++a; });
  EXPECT_TRUE(LoaderUp());
  Run(0.3f);
  Manager().RequestAndLoadRewardedAd([&] { ++b; });
  EXPECT_EQ(Loads(Network::Primary, Format::Rewarded), 1);
  Run(8.0f);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(LoaderUp());
}

// Giving up the wait and dropping the load are separate things. The back key at 0.5 s ends the
// wait, the load still answers at 2 s, and its video is held for whoever asks next.
TEST_F(Rewarded, TheBackKeyDropsTheWaitButKeepsTheVideoForTheNextRequest) {
  Ads(R"({"primary": {"rewarded": [{"latency": 2}]}})");
  Boot();
  int first = 0, second = 0;
  Manager().RequestAndLoadRewardedAd([&] { ++first; });
  Run(0.5f);
  world().input().PressBack();
  Frames(1);
  EXPECT_FALSE(LoaderUp());
  EXPECT_EQ(game::GameManager::ActivePopup, game::Popups::Null) << "the back key only hid the loader";
  Run(2.0f);
  ASSERT_NE(Manager()._rewardAd, nullptr);
  EXPECT_TRUE(Manager()._rewardAd->CanShowAd());
  EXPECT_FALSE(net().fullScreenUp()) << "loaded after the wait was given up: not shown";
  // Long enough for a whole view, so a reward paid late to the abandoned request would show up
  // here.
  Run(6.0f);
  EXPECT_EQ(first, 0);

  Manager().RequestAndLoadRewardedAd([&] { ++second; });
  EXPECT_TRUE(net().fullScreenUp()) << "shown at once";
  // Still one load: the second request used the held video and did not ask the network again.
  EXPECT_EQ(Loads(Network::Primary, Format::Rewarded), 1);
  Run(6.0f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

struct OfflineCase {
  const char* name;
  bool adReady;
  int rewards;
  // The toast expected right after the request; "" means that none is showing.
  const char* toast;
};

class Offline : public AdsFixture, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(Offline, ShowsAReadyVideoAndOtherwiseAsksForTheNetwork) {
  const auto& c = GetParam();
  Ads(R"({"primary": {"rewarded": [{"latency": 0.5}]}})");
  Boot();
  if (c.adReady) {
    // A video that loaded after its wait was given up.
    Manager().RequestAndLoadRewardedAd(nullptr);
    world().input().PressBack();
    Run(1.0f);
    ASSERT_TRUE(Manager()._rewardAd && Manager()._rewardAd->CanShowAd());
  }
  // The network goes away only after the video is held, so the two rows differ solely in whether
  // something is ready to play.
  reach.Set(false);
  int rewards = 0;
  // The baseline is 1 with a video ready and 0 without. Comparing against it shows that an offline
  // request starts no load in either row.
  int loadsBefore = Loads(Network::Primary, Format::Rewarded);
  Manager().RequestAndLoadRewardedAd([&] { ++rewards; });
  // Checked with no frame in between. A ready video puts the loader up and plays, while with
  // nothing ready the toast appears and the loader stays down.
  EXPECT_EQ(LoaderUp(), c.adReady);
  EXPECT_EQ(Toast(), c.toast);
  Run(7.0f);
  EXPECT_EQ(rewards, c.rewards);
  EXPECT_EQ(Loads(Network::Primary, Format::Rewarded), loadsBefore);
  EXPECT_FALSE(LoaderUp());
}

INSTANTIATE_TEST_SUITE_P(Cases, Offline,
                         ::testing::Values(OfflineCase{"NothingReady", false, 0, "Check Network Connection!"},
                                           OfflineCase{"VideoReady", true, 1, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rewarded, NoFillAnywhereToastsAndPaysNothing) {
  Ads(R"({"primary": {"rewarded": ["no_fill"]}, "secondary": {"rewarded": ["no_fill"]}})");
  Boot();
  Run(1.5f);
  int rewards = 0;
  // Taken after the start-up load, so the later + 1 is the load started by this failed request.
  int secondaryLoads = Loads(Network::Secondary, Format::Rewarded);
  Manager().RequestAndLoadRewardedAd([&] { ++rewards; });
  ASSERT_TRUE(RunUntil([] { return !LoaderUp(); }, 3));
  EXPECT_EQ(Toast(), "Ad Not Available!");
  EXPECT_EQ(Loads(Network::Secondary, Format::Rewarded), secondaryLoads + 1) << "a secondary load for next time";
  Run(6.0f);
  EXPECT_EQ(rewards, 0);
  // The stored action must be cleared along with the failure, or a video loaded later could pay
  // for a request that already ended.
  EXPECT_EQ(Manager()._rewardAdCallBack, nullptr);
}

struct SecondaryCase {
  const char* name;
  const char* view;
  int rewards;
  // Only a completed view takes the panel down; a skipped one leaves it up.
  bool loaderUpAfterView;
  // Secondary loads beyond the start-up one.
  int reloads;
};

class SecondaryVideo : public AdsFixture, public ::testing::WithParamInterface<SecondaryCase> {};

TEST_P(SecondaryVideo, StandsInForAFailedPrimaryLoad) {
  const auto& c = GetParam();
  // The first literal stops just inside the opening quote of the view value and the last one
  // starts with its closing quote, so c.view is inserted as bare text, for example "view":
  // "skipped".
  std::string json = std::string(R"({"primary": {"rewarded": [{"load": "error", "latency": 0.5}]},
                                      "secondary": {"rewarded": [{"latency": 0.3, "view": ")") +
                     c.view + R"("}]}})";
  Ads(json.c_str());
  Boot();
  Run(1.0f);
  ASSERT_TRUE(game::SecondaryAdsManager::IsSecondaryRewardVideoLoad);
  int rewards = 0;
  Manager().RequestAndLoadRewardedAd([&] { ++rewards; });
  Run(0.6f);
  // The primary fails 0.5 s after the request, so at 0.6 s the secondary video is already up.
  EXPECT_EQ(Shows(Network::Secondary, Format::Rewarded), 1);
  Run(6.5f);
  EXPECT_FALSE(net().fullScreenUp());
  EXPECT_EQ(rewards, c.rewards);
  EXPECT_EQ(LoaderUp(), c.loaderUpAfterView);
  EXPECT_EQ(Loads(Network::Secondary, Format::Rewarded), 1 + c.reloads);
  // Showing the video uses it up, so the flag is true again only where a reload followed.
  EXPECT_EQ(game::SecondaryAdsManager::IsSecondaryRewardVideoLoad, c.reloads > 0)
      << "reloaded only after a completed view";
  // A skipped view leaves the panel to its timer: gone 20 s after it was shown.
  Run(12.7f);
  // 0.6 + 6.5 + 12.7 = 19.8 s since the panel went up. The condition tests only the skipped row;
  // the completed row passes whatever the panel does. The next 0.3 s passes the 20 s limit.
  EXPECT_TRUE(!c.loaderUpAfterView || LoaderUp());
  Run(0.3f);
  EXPECT_FALSE(LoaderUp());
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondaryVideo,
                         ::testing::Values(SecondaryCase{"Completed", "completed", 1, false, 1},
                                           SecondaryCase{"Skipped", "skipped", 0, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rewarded, ASecondaryVideoThatFailsToPlayToastsAndHidesThePanel) {
  Ads(R"({"primary": {"rewarded": [{"load": "error", "latency": 0.5}]},
          "secondary": {"rewarded": [{"latency": 0.3, "view": "show_failed"}]}})");
  Boot();
  Run(1.0f);
  int rewards = 0;
  Manager().RequestAndLoadRewardedAd([&] { ++rewards; });
  // The 2 s bound matters: a failed secondary show hides the panel itself and does not leave it to
  // the 20 s timer, as a skipped view does.
  ASSERT_TRUE(RunUntil([] { return !LoaderUp(); }, 2));
  EXPECT_EQ(Toast(), "Ad Not Available!");
  EXPECT_EQ(rewards, 0);
}

// The load takes 30 s, so only the panel's own timer can end the wait. The checks at 19.9 s and
// 20.1 s sit on either side of the limit.
TEST_F(Rewarded, TheLoaderNeverStaysUpLongerThanTwentySeconds) {
  Ads(R"({"primary": {"rewarded": [{"latency": 30}]}})");
  Boot();
  int rewards = 0;
  Manager().RequestAndLoadRewardedAd([&] { ++rewards; });
  Run(19.9f);
  EXPECT_TRUE(LoaderUp());
  Run(0.2f);
  EXPECT_FALSE(LoaderUp());
  Run(10.5f);
  ASSERT_NE(Manager()._rewardAd, nullptr) << "loaded after the limit: kept";
  EXPECT_FALSE(net().fullScreenUp());
  // The late video must neither play nor pay, because its wait has ended.
  Run(6.0f);
  EXPECT_EQ(rewards, 0);
}

TEST_F(Rewarded, HidingThePanelCancelsItsTimerSoTheNextShowGetsTwentySeconds) {
  // With 100 s of latency no answer arrives during the test, so the panel changes only through the
  // back key, ShowLoader and the timer.
  Ads(R"({"primary": {"rewarded": [{"latency": 100}]}})");
  Boot();
  Manager().RequestAndLoadRewardedAd(nullptr);
  Run(10.0f);
  world().input().PressBack();
  Run(5.0f);
  AdsManager::ShowLoader(true);
  Run(19.8f);  // 34.8 s: the first timer would have ended it at 20 s
  EXPECT_TRUE(LoaderUp());
  // The panel went up again at 15 s, so its own limit falls at 35 s, between the checks at 34.8 s
  // and 35.2 s.
  Run(0.4f);
  EXPECT_FALSE(LoaderUp());
}

// The two script entries answer the two requests in turn: the first loads but fails to show, the
// second plays normally.
TEST_F(Rewarded, AVideoThatFailsToShowDoesNotBlockLaterRequests) {
  Ads(R"({"primary": {"rewarded": [{"latency": 0.3, "view": "show_failed"}, {"latency": 0.3}]}})");
  Boot();
  int rewards = 0;
  Manager().RequestAndLoadRewardedAd([&] { ++rewards; });
  Run(21.0f);  // the failed show leaves the panel to its timer
  EXPECT_FALSE(LoaderUp());
  Manager().RequestAndLoadRewardedAd([&] { ++rewards; });
  // The second request would join a load still marked as running and wait for nothing, so a failed
  // show has to clear that state.
  EXPECT_EQ(Loads(Network::Primary, Format::Rewarded), 2) << "a new load, not a wait on one that ended";
  Run(7.0f);
  // Both actions raise the same counter, so 1 also shows that the failed video paid nothing.
  EXPECT_EQ(rewards, 1);
}

TEST_F(Rewarded, TheTestHelperDecidesTheNextRequest) {
  Ads();
  Boot();
  Run(1.5f);
  struct Row {
    SimulatedAds::RewardedNext next;
    int rewards;
    const char* toast;
  };
  for (Row row : {Row{SimulatedAds::RewardedNext::Earned, 1, ""}, Row{SimulatedAds::RewardedNext::Refused, 0, ""},
                  Row{SimulatedAds::RewardedNext::Unavailable, 0, "Ad Not Available!"}}) {
    Run(2.5f);  // no toast left from the row before
    // Must come before the request, since it decides the next one ahead of the script.
    net().NextRewarded(row.next);
    int rewards = 0;
    Manager().RequestAndLoadRewardedAd([&] { ++rewards; });
    // The bound leaves room for the whole view in the Earned row; the Unavailable row ends much
    // sooner.
    ASSERT_TRUE(RunUntil([] { return !LoaderUp(); }, 8));
    EXPECT_EQ(Toast(), row.toast);
    Run(0.5f);
    EXPECT_EQ(rewards, row.rewards);
  }
}

}  // namespace

namespace {

// Whatever flaky networks do, the player is never kept waiting: the loader
// panel comes down within 20 s, every advert ends, and an interstitial's
// action runs on the first or the second press.
class FlakyRun : public AdsFixture, public ::testing::WithParamInterface<int> {};

TEST_P(FlakyRun, NeverKeepsThePlayerWaiting) {
  AdsMode("flaky", static_cast<std::uint64_t>(GetParam()));
  Boot();
  float loaderUpFor = 0, longestLoader = 0, advertUpFor = 0, longestAdvert = 0;
  int actions = 0, presses = 0;
  // Each turn is one second of play, 50 frames of 0.02 s. Rewarded requests fall on 0, 9, 18 and
  // so on, interstitial requests on 3, 13, 23, and interstitial shows on 7, 17, 27, four seconds
  // after their request.
  for (int second = 0; second < 120; ++second) {
    if (second % 9 == 0) Manager().RequestAndLoadRewardedAd(nullptr);
    if (second % 10 == 3) Manager().RequestAndLoadInterstitialAd(false);
    // Skips the turn while an advert or the loader covers the game, when a player could not press
    // the button.
    if (second % 10 == 7 && !net().fullScreenUp() && !LoaderUp()) {
      int before = actions;
      // A first press may bring up an advert that ends without running the action; the second
      // press must then run it.
      for (int press = 0; press < 2 && actions == before; ++press) {
        ++presses;
        Manager().ShowInterstitialAd("LevelComplete", [&] { ++actions; });
        if (actions == before) {
          ASSERT_TRUE(RunUntil([&] { return actions > before || !net().fullScreenUp(); }, 6));
        }
        // The action follows a close by 0.09 s, so it may still be on its way when the advert is
        // gone.
        Run(0.2f);
      }
      EXPECT_GT(actions, before) << "second " << second;
    }
    for (int f = 0; f < 50; ++f) {
      Frames(1);
      // The time of the current unbroken stretch, set back to zero by the first frame without the
      // panel.
      loaderUpFor = LoaderUp() ? loaderUpFor + 0.02f : 0;
      advertUpFor = net().fullScreenUp() ? advertUpFor + 0.02f : 0;
      longestLoader = std::max(longestLoader, loaderUpFor);
      longestAdvert = std::max(longestAdvert, advertUpFor);
    }
  }
  // The extra 0.05 s allows for whole frames of 0.02 s and for rounding in the float sums.
  EXPECT_LE(longestLoader, 20.05f);
  EXPECT_LE(longestAdvert, 5.6f);
  // Guards against passing without testing anything: at least one press and one rewarded show must
  // have taken place.
  EXPECT_GT(presses, 0);
  EXPECT_GT(Shows(Network::Primary, Format::Rewarded) + Shows(Network::Secondary, Format::Rewarded), 0);
}

// The end of Range is excluded, so the seeds are 1 to 8.
INSTANTIATE_TEST_SUITE_P(Seeds, FlakyRun, ::testing::Range(1, 9));

}  // namespace
