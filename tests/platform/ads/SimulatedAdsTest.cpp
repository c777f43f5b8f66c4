// The simulated networks: callbacks only from Pump and never inside the call
// that asked, after their latency; views watched, closed early or failing;
// listeners held weakly; adverts kept alive while they are up.
#include <gmock/gmock.h>

#include "platform/ads/SimulatedAds.h"

namespace {

using namespace platform::ads;

// A script that does not parse is recorded as a failure with the parser's message, and the "fill"
// mode takes its place. The test then runs on with a valid script instead of dereferencing an
// empty result.
AdScript Script(const char* json) {
  std::string error;
  auto s = AdScript::FromJson(json, &error);
  EXPECT_TRUE(s) << error;
  return s ? std::move(*s) : *AdScript::FromMode("fill");
}

// Pumps in 0.02 s steps for `seconds`.
void Pumped(SimulatedAds& ads, double seconds) {
  // The 1e-9 absorbs rounding in the summed t. Without it a sum landing just under `seconds` would
  // add one more pump. So 0.48 gives 24 steps and 0.04 gives 2.
  for (double t = 0; t < seconds - 1e-9; t += 0.02) ads.Pump(0.02);
}

TEST(SimulatedAds, ALoadAnswersFromPumpAfterItsLatencyNeverInsideTheCall) {
  SimulatedAds ads(Script(R"({"primary": {"interstitial": [{"load": "fill", "latency": 0.5}]}})"), 1);
  int answers = 0;
  std::shared_ptr<InterstitialAd> got;
  ads.primary().LoadInterstitial("unit", {}, [&](std::shared_ptr<InterstitialAd> ad, const AdError* e) {
    ++answers;
    got = ad;
    EXPECT_EQ(e, nullptr);
  });
  EXPECT_EQ(answers, 0);
  // 24 pumps reach 0.48 s, one step short of the 0.5 s latency; the two pumps further down reach
  // 0.52 s and pass it. The answer is thus pinned to within a few hundredths of a second.
  Pumped(ads, 0.48);
  EXPECT_EQ(answers, 0);
  Pumped(ads, 0.04);
  ASSERT_EQ(answers, 1);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->CanShowAd());
}

TEST(SimulatedAds, ACallbackThatAsksAgainIsAnsweredOnALaterPump) {
  SimulatedAds ads(Script(R"({"primary": {"rewarded": [{"load": "no_fill", "latency": 0}]}})"), 1);
  int answers = 0;
  // A named std::function and not `auto`, because the inner callback has to call `ask` again and a
  // lambda cannot name itself.
  std::function<void()> ask = [&] {
    ads.primary().LoadRewarded("unit", {}, [&](std::shared_ptr<RewardedAd>, const AdError* e) {
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->message, "No fill.");
      // The second request is made while the first Pump is still delivering. With a latency of 0
      // it is already due, so only the rule that new requests wait for a later pump keeps
      // `answers` at 1 after the first Pump(0). The == 1 test ends the chain at two requests.
      if (++answers == 1) ask();
    });
  };
  ask();
  ads.Pump(0);
  EXPECT_EQ(answers, 1);
  ads.Pump(0);
  EXPECT_EQ(answers, 2);
}

TEST(SimulatedAds, AnEmptyUnitIdIsRefusedLikeAnyInvalidUnit) {
  SimulatedAds ads(*AdScript::FromMode("fill"), 1);
  const AdError* error = nullptr;
  AdError copy;
  ads.primary().LoadInterstitial("", {}, [&](std::shared_ptr<InterstitialAd> ad, const AdError* e) {
    EXPECT_FALSE(ad);
    // Copied while the callback runs, so the checks after the pumps do not depend on how long the
    // network keeps its error object.
    if (e) copy = *e;
    error = e ? &copy : nullptr;
  });
  Pumped(ads, 2);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(copy.code, 1);
}

// One scripted viewing. Both times are simulated seconds counted from Show, which is called at t =
// 0.
struct ViewCase {
  const char* name;
  const char* view;
  bool rewarded;
  double earnedAt;  // < 0: never
  double closedAt;
};

class UnpresentedView : public ::testing::TestWithParam<ViewCase> {};

// With nothing drawing the advert, the scripted viewer acts on the network's clock.
TEST_P(UnpresentedView, EndsAsTheScriptSays) {
  const auto& c = GetParam();
  std::string json = std::string(R"({"primary": {")") + (c.rewarded ? "rewarded" : "interstitial") +
                     R"(": [{"load": "fill", "latency": 0, "view": ")" + c.view + R"("}]}})";
  SimulatedAds ads(Script(json.c_str()), 1);
  std::shared_ptr<FullScreenAd> ad;
  // The callbacks capture t by reference and stamp events with it. The loop advances t after Pump,
  // so an event due at 5.0 and delivered by the pump that runs from 4.98 to 5.00 is stamped 4.98;
  // the 0.05 tolerance below covers that.
  double t = 0, earned = -1, closed = -1;
  auto onEarned = [&](const Reward&) { earned = t; };
  if (c.rewarded)
    ads.primary().LoadRewarded("u", {}, [&](std::shared_ptr<RewardedAd> a, const AdError*) {
      ad = a;
      // Shown from inside the load callback, so the viewing starts during Pump(0) and its clock
      // agrees with t.
      a->Show(onEarned);
    });
  else
    ads.primary().LoadInterstitial("u", {}, [&](std::shared_ptr<InterstitialAd> a, const AdError*) {
      ad = a;
      a->Show();
    });
  ads.Pump(0);
  ASSERT_TRUE(ad);
  EXPECT_FALSE(ad->CanShowAd());
  EXPECT_TRUE(ads.fullScreenUp());
  // Attaching the handler after Show loses nothing: the advert is still up, and a close can only
  // arrive from a later Pump.
  ad->OnAdFullScreenContentClosed = [&] { closed = t; };
  // Eight seconds outlast the latest close in the table, 5.5 s.
  for (; t < 8; t += 0.02) ads.Pump(0.02);
  // With a negative earnedAt the tolerance is 0, so `earned` must still hold its starting -1
  // exactly. That proves the reward callback did not run.
  EXPECT_NEAR(earned, c.earnedAt, c.earnedAt < 0 ? 0 : 0.05);
  EXPECT_NEAR(closed, c.closedAt, 0.05);
  EXPECT_FALSE(ads.fullScreenUp());
}

// A watched rewarded advert pays at 5.0 s and closes half a second later. A skipped one closes at
// 1.0 s and pays nothing. The lambda turns `name` into the test's suffix, so names must be unique
// and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, UnpresentedView,
                         ::testing::Values(ViewCase{"RewardedWatched", "completed", true, 5.0, 5.5},
                                           ViewCase{"RewardedClosedEarly", "skipped", true, -1, 1.0},
                                           ViewCase{"Interstitial", "completed", false, -1, 2.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimulatedAds, APrimaryShowFailureSendsNothingAndTheAdIsSpent) {
  SimulatedAds ads(Script(R"({"primary": {"interstitial": [{"latency": 0, "view": "show_failed"}]}})"), 1);
  std::shared_ptr<InterstitialAd> ad;
  ads.primary().LoadInterstitial("u", {}, [&](std::shared_ptr<InterstitialAd> a, const AdError*) { ad = a; });
  ads.Pump(0);
  ASSERT_TRUE(ad);
  bool closed = false;
  ad->OnAdFullScreenContentClosed = [&] { closed = true; };
  ad->Show();
  // Far longer than the 2.5 s a completed interstitial stays up, so a close that was merely late
  // would be seen.
  Pumped(ads, 10);
  EXPECT_FALSE(closed);
  EXPECT_FALSE(ad->CanShowAd());
  EXPECT_FALSE(ads.fullScreenUp());
  // The attempt counts as a show even though it failed.
  EXPECT_EQ(ads.Shows(Network::Primary, Format::Interstitial), 1);
}

// One primary interstitial, loaded, held 1 s and shown with nobody at the
// screen, for each fault a script can ask for.
struct FaultRun {
  const char* fault;
  int answers;         // load callbacks
  bool filled;         // the answer brought an advert
  double answeredBy;   // seconds after the load call by which it has answered
  // Events expected from the single Show. "twice" doubles the close as well as the load answer,
  // hence 2 and 2 in its row.
  int closes, failures;
};
// GoogleTest finds this by argument-dependent lookup and prints the fault's name; without it a
// failing case would show the struct as raw bytes.
void PrintTo(const FaultRun& f, std::ostream* os) { *os << f.fault; }

class PrimaryFault : public ::testing::TestWithParam<FaultRun> {};

TEST_P(PrimaryFault, BehavesAsScripted) {
  const auto& f = GetParam();
  std::string json = std::string(R"({"primary": {"interstitial": [{"latency": 0.5, "fault": ")") + f.fault + R"("}]}})";
  SimulatedAds ads(Script(json.c_str()), 1);
  int answers = 0, closes = 0, failures = 0;
  std::shared_ptr<InterstitialAd> ad;
  ads.primary().LoadInterstitial("unit", {}, [&](std::shared_ptr<InterstitialAd> a, const AdError*) {
    ++answers;
    ad = a;
  });
  // The two pumps bracket the answer. For 0.5 they stop at 0.4 s and 0.6 s; for "out_of_order" at
  // 3.4 s and 3.6 s, though the script's latency is 0.5 s there too.
  Pumped(ads, f.answeredBy - 0.1);
  EXPECT_EQ(answers, 0) << "not before its time";
  Pumped(ads, 0.2);
  EXPECT_EQ(answers, f.answers);
  // Fatal on a mismatch, so the early return below is reached only by a fault that is meant to
  // bring no advert, "lost_mid_load".
  ASSERT_EQ(ad != nullptr, f.filled);
  if (!ad) return;
  ad->OnAdFullScreenContentClosed = [&] { ++closes; };
  ad->OnAdFullScreenContentFailed = [&](const AdError&) { ++failures; };
  const bool expiring = std::string(f.fault) == "expire";
  // An advert held for 1 s can still be shown, while "expire" is given 3 s to go stale.
  Pumped(ads, expiring ? 3.0 : 1.0);
  EXPECT_EQ(ad->CanShowAd(), !expiring);
  // The expired advert is shown as well: its row expects one failure and no close.
  ad->Show();
  // 1.1 s is past the loss at 1 s but well before an ordinary close at 2.5 s, so a screen that is
  // already clear can only be due to the fault.
  Pumped(ads, 1.1);
  if (std::string(f.fault) == "lost_mid_show") {
    EXPECT_FALSE(ads.fullScreenUp()) << "taken down 1 s in";
  }
  Pumped(ads, 5);
  EXPECT_EQ(closes, f.closes);
  EXPECT_EQ(failures, f.failures);
  EXPECT_FALSE(ads.fullScreenUp());
}

INSTANTIATE_TEST_SUITE_P(Faults, PrimaryFault,
                         ::testing::Values(FaultRun{"none", 1, true, 0.5, 1, 0}, FaultRun{"twice", 2, true, 0.5, 2, 0},
                                           FaultRun{"out_of_order", 1, true, 3.5, 1, 0},
                                           FaultRun{"expire", 1, true, 0.5, 0, 1},
                                           FaultRun{"lost_mid_load", 1, false, 0.5, 0, 0},
                                           FaultRun{"lost_mid_show", 1, true, 0.5, 0, 1}),
                         [](const auto& info) { return std::string(info.param.fault); });

TEST(SimulatedAds, AnAdvertLetGoWhileUpStillReportsItsClose) {
  SimulatedAds ads(Script(R"({"primary": {"interstitial": [{"latency": 0}]}})"), 1);
  bool closed = false;
  ads.primary().LoadInterstitial("u", {}, [&](std::shared_ptr<InterstitialAd> a, const AdError*) {
    a->OnAdFullScreenContentClosed = [&] { closed = true; };
    // The test keeps no reference once this callback returns, so the simulator itself must hold
    // the advert until its close has been delivered.
    a->Show();  // and dropped at once
  });
  Pumped(ads, 4);
  EXPECT_TRUE(closed);
}

// One object serves all three listener interfaces, so load, show and initialisation events land in
// a single list and their relative order can be checked. The free-text messages are dropped.
struct Recorder final : LoadListener, ShowListener, InitializationListener {
  std::vector<std::string> events;
  void OnAdLoaded(const std::string& p) override { events.push_back("loaded " + p); }
  void OnAdFailedToLoad(const std::string& p, LoadError e, const std::string&) override {
    events.push_back("failed " + p + " " + Name(e));
  }
  void OnShowFailure(const std::string& p, ShowError e, const std::string&) override {
    events.push_back("showfail " + p + " " + Name(e));
  }
  void OnShowStart(const std::string& p) override { events.push_back("start " + p); }
  void OnShowClick(const std::string& p) override { events.push_back("click " + p); }
  void OnShowComplete(const std::string& p, ShowCompletionState s) override {
    events.push_back("complete " + p + " " + Name(s));
  }
  void OnInitializationComplete() override { events.push_back("init"); }
  void OnInitializationFailed(InitializationError e, const std::string&) override {
    events.push_back(std::string("initfail ") + Name(e));
  }
};

TEST(SimulatedAds, SecondaryPlacementsLoadAndShowOnlyOnceInitialised) {
  SimulatedAds ads(Script(R"({"secondary": {"rewarded": [{"latency": 0.1, "view": "skipped"}]}})"), 1);
  auto rec = std::make_shared<Recorder>();
  auto& sdk = ads.secondary();
  sdk.Load("Rewarded_Android", rec);
  sdk.Show("Interstitial_Android", rec);
  // Lets both refusals arrive before Initialize, so that neither can be mistaken for an effect of
  // it.
  Pumped(ads, 0.2);
  sdk.Initialize("5001001", true, rec);
  // "init" has to be delivered before the next Load, or that load would be refused like the first.
  Pumped(ads, 0.4);
  sdk.Load("Rewarded_Android", rec);
  Pumped(ads, 0.2);
  sdk.Show("Rewarded_Android", rec);
  Pumped(ads, 2);
  // The show fails at once; the load answers after its latency.
  EXPECT_THAT(rec->events,
              ::testing::ElementsAre("showfail Interstitial_Android NOT_INITIALIZED",
                                     "failed Rewarded_Android INITIALIZE_FAILED", "init", "loaded Rewarded_Android",
                                     "start Rewarded_Android", "complete Rewarded_Android SKIPPED"));
  EXPECT_TRUE(ads.secondaryTestMode());
  // Shown once, the placement must be loaded again.
  sdk.Show("Rewarded_Android", rec);
  Pumped(ads, 0.1);
  EXPECT_EQ(rec->events.back(), "showfail Rewarded_Android NOT_READY");
}

TEST(SimulatedAds, AListenerThatIsGoneGetsNothing) {
  SimulatedAds ads(*AdScript::FromMode("fill"), 1);
  auto rec = std::make_shared<Recorder>();
  std::weak_ptr<Recorder> watch = rec;
  ads.secondary().Initialize("5001001", false, rec);
  // Drops the test's only strong reference while the initialisation answer is still waiting.
  // Afterwards the Recorder must be gone, and pending() at 0 shows the answer left the queue
  // although nobody was there to take it.
  rec.reset();
  Pumped(ads, 1);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(ads.pending(), 0u);
}

TEST(SimulatedAds, AnUnavailableNextRewardedAlsoSpoilsALoadedSecondaryVideo) {
  SimulatedAds ads(*AdScript::FromMode("fill"), 1);
  auto rec = std::make_shared<Recorder>();
  ads.secondary().Initialize("5001001", false, rec);
  Pumped(ads, 0.5);
  ads.secondary().Load("Rewarded_Android", rec);
  Pumped(ads, 2);
  // Set after the secondary video has loaded and before the primary load is asked for. This one
  // call must make both fail, and the secondary show reports VIDEO_PLAYER_ERROR, not NOT_READY,
  // because its placement was loaded.
  ads.NextRewarded(SimulatedAds::RewardedNext::Unavailable);
  const AdError* error = nullptr;
  AdError copy;
  ads.primary().LoadRewarded("u", {}, [&](std::shared_ptr<RewardedAd>, const AdError* e) {
    if (e) copy = *e;
    error = e ? &copy : nullptr;
  });
  ads.secondary().Show("Rewarded_Android", rec);
  Pumped(ads, 1);
  EXPECT_NE(error, nullptr);
  EXPECT_EQ(rec->events.back(), "showfail Rewarded_Android VIDEO_PLAYER_ERROR");
}

class Screen final : public AdPresenter {
 public:
  void PresentFullScreen(const AdViewInfo& s, AdViewHandlers h) override {
    info = s;
    handlers = std::move(h);
  }
  void ShowBanner(const std::string& n, const std::string& u, float h, const std::string& url) override {
    // The cast to int keeps the text at "150"; std::to_string on a float would append six
    // decimals.
    banner = n + " " + u + " " + std::to_string(static_cast<int>(h));
    advertiser = url;
  }
  void HideBanner(const std::string& n) override { hidden.push_back(n); }
  void DismissFullScreen() override {
    // Once an advert is dismissed there is nothing left to report on, so its callbacks are let go.
    handlers = {};
    ++dismissed;
  }
  int dismissed = 0;
  AdViewInfo info;
  AdViewHandlers handlers;
  std::string banner, advertiser;
  std::vector<std::string> hidden;
};

TEST(SimulatedAds, APresenterDrawsTheBannerAndIsToldWhoViews) {
  SimulatedAds ads(
      Script(R"({"primary": {"banner": [{"latency": 0.1}], "rewarded": [{"latency": 0, "view": "skipped"}]}})"), 1);
  auto screen = std::make_shared<Screen>();
  ads.SetPresenter(screen);
  auto& sdk = ads.primary();
  auto size = sdk.GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
  EXPECT_EQ(size.width, 360);
  EXPECT_EQ(size.height, 50);
  auto banner = sdk.CreateBannerView("b", size, AdPosition::Bottom);
  bool loaded = false;
  banner->OnBannerAdLoaded = [&] { loaded = true; };
  banner->LoadAd({});
  Pumped(ads, 0.2);
  EXPECT_TRUE(loaded);
  // The presenter is given a height of 150 for an AdSize whose height is 50, so the two are not on
  // the same scale.
  EXPECT_EQ(screen->banner, "Primary b 150");
  EXPECT_EQ(screen->advertiser, platform::ads::kTestBannerAdvertiser);
  EXPECT_EQ(ads.bannerOnScreen(), "Primary");
  banner->Destroy();
  // ElementsAre also fixes the count: Destroy must hide the banner exactly once.
  EXPECT_THAT(screen->hidden, ::testing::ElementsAre("Primary"));
  EXPECT_EQ(ads.bannerOnScreen(), "");

  // The script says the viewer closes early; a player at the screen decides instead.
  for (bool player : {false, true}) {
    ads.SetPlayerPresent(player);
    // Fresh in each round, so the first round's advert cannot satisfy the check in the second.
    std::shared_ptr<RewardedAd> ad;
    sdk.LoadRewarded("r", {}, [&](std::shared_ptr<RewardedAd> a, const AdError*) { ad = a; });
    // Set while the load is still waiting. The advert must arrive all the same, and the viewer
    // must still be the player.
    if (player) ads.NextRewarded(SimulatedAds::RewardedNext::Refused);
    ads.Pump(0);
    ads.Pump(0);
    ASSERT_TRUE(ad);
    ad->Show([](const Reward&) {});
    EXPECT_EQ(screen->info.viewer, player ? AdViewInfo::Viewer::Player : AdViewInfo::Viewer::CloseEarly);
    EXPECT_TRUE(screen->info.rewarded);
    EXPECT_EQ(screen->info.closeAfter, 5);
    bool closed = false;
    ad->OnAdFullScreenContentClosed = [&] { closed = true; };
    screen->handlers.onClosed(false);
    EXPECT_FALSE(closed);  // delivered by the next pump, not inside the presenter's call
    ads.Pump(0);
    EXPECT_TRUE(closed);
  }
}

}  // namespace
