/*
 * Brings advert screens up for still pictures by driving the game's own ad manager against
 * simulated networks. An AdScreenPicture holds networks whose script fills a request after 0.1 s;
 * Show sends the request for the named screen and ticks the world until the advert is there.
 * RaiseBanner advances the networks' clock by itself and leaves the world still. Both give up at
 * once when there is no ad manager, so the manager has to exist before either is called.
 */
#include "AdScreenPictures.h"

#include <functional>

#include "engine/World.h"
#include "game/ads/AdsManager.h"

namespace app {

namespace {

// Tests the condition before each tick, so one that already holds costs no world time; the test
// after the loop catches one met by the last tick.
bool RunUntil(engine::World& world, const std::function<bool()>& done, float maxSeconds) {
  for (float t = 0; t < maxSeconds; t += engine::kHeadlessFrameTime) {
    if (done()) return true;
    world.Tick(engine::kHeadlessFrameTime);
  }
  return done();
}

platform::ads::AdScript QuickFill() {
  auto script = platform::ads::AdScript::FromJson(R"({
    "primary": {"banner": [{"load": "fill", "latency": 0.1}],
                "interstitial": [{"load": "fill", "latency": 0.1}],
                "rewarded": [{"load": "fill", "latency": 0.1}]}})",
                                                  nullptr);
  return std::move(*script);
}

}  // namespace

bool RaiseBanner(InstalledAds& ads, float maxSeconds) {
  auto* manager = game::AdsManager::Inst();
  if (!manager) return false;
  auto& net = ads.networks();
  manager->RequestBannerAd();
  for (float t = 0; t < maxSeconds && net.bannerOnScreen().empty(); t += engine::kHeadlessFrameTime)
    net.Pump(engine::kHeadlessFrameTime);
  return !net.bannerOnScreen().empty();
}

bool IsAdScreen(const std::string& name) {
  return name == "Interstitial" || name == "Rewarded" || name == "AdLoader" || name == "Banner";
}

AdScreenPicture::AdScreenPicture() : ads_(std::make_unique<InstalledAds>(QuickFill(), 1)) {
  ads_->SetPlayerPresent(true);  // the picture is taken with the advert still up
}

void AdScreenPicture::Show(engine::World& world, const std::string& name) {
  auto* ads = game::AdsManager::Inst();
  if (!ads) return;
  auto& net = ads_->networks();
  if (name == "Banner") {
    ads->RequestBannerAd();
    RunUntil(
        world, [&] { return !net.bannerOnScreen().empty(); }, 2);
  } else if (name == "AdLoader") {
    game::AdsManager::ShowLoader(true);
    world.RunFor(0.5f);
  } else if (name == "Interstitial") {
    ads->RequestAndLoadInterstitialAd(false);
    // The show call comes after the manager holds a loaded advert, or after 2 s of world time
    // without one.
    RunUntil(
        world, [&] { return ads->_interstitialAd != nullptr; }, 2);
    ads->ShowInterstitialAd("LevelComplete", nullptr);
    world.RunFor(2.2f);  // past the 2 s, so the close control shows
  } else if (name == "Rewarded") {
    ads->RequestAndLoadRewardedAd(nullptr);
    RunUntil(
        world, [&] { return net.fullScreenUp(); }, 2);
    world.RunFor(1.6f);  // mid-countdown: the skip control and the time left show
  }
}

}  // namespace app
