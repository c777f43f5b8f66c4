#pragma once
// The real scene on simulated ad networks that a test scripts.
//
// Ads(json) installs networks that follow a script (docs/ads.md) before
// Boot(); net().NextRewarded(Earned | Refused | Unavailable) decides the next
// rewarded request ahead of the script; Press("AdCloseBtn") presses an
// advert control through the pointer path.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "../flow/GameTestSupport.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdSettings.h"
#include "game/ads/AdsManager.h"
#include "game/ads/TestAdOverlay.h"
#include "game/flow/GameManager.h"
#include "game/popups/ToastController.h"
#include "platform/ads/SimulatedAds.h"

namespace adstest {

using platform::ads::Format;
using platform::ads::Network;
using platform::ads::SimulatedAds;

class AdsFixture : public gametest::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    settings.Set(game::ads_settings::kSecondaryAndroidGameId, "5001001");
  }
  void TearDown() override {
    runtime.reset();
    scope_.reset();
    ads_.reset();
    ServicesFixture::TearDown();
  }

  /// Installs simulated networks that follow the script; call before Boot.
  SimulatedAds& Ads(const char* json = "{}", bool playerPresent = false) {
    std::string error;
    auto script = platform::ads::AdScript::FromJson(json, &error);
    EXPECT_TRUE(script) << error;
    scope_.reset();
    ads_ = std::make_unique<SimulatedAds>(script ? std::move(*script) : *platform::ads::AdScript::FromMode("fill"), 5);
    ads_->SetPlayerPresent(playerPresent);
    scope_ = std::make_unique<platform::ads::ScopedAdNetworks>(ads_.get());
    return *ads_;
  }
  /// The scripted networks (they stand in for the fixture's filling `ads` once installed).
  /// Installs networks in a named mode ("fill", "none", "flaky", "offline") drawn from seed.
  SimulatedAds& AdsMode(const char* mode, std::uint64_t seed) {
    scope_.reset();
    ads_ = std::make_unique<SimulatedAds>(*platform::ads::AdScript::FromMode(mode), seed);
    scope_ = std::make_unique<platform::ads::ScopedAdNetworks>(ads_.get(), ads_->offline());
    return *ads_;
  }
  SimulatedAds& net() { return *ads_; }
  game::AdsManager& Manager() { return *game::AdsManager::Inst(); }
  int Loads(Network n, Format f) const { return ads_->Loads(n, f); }
  int Shows(Network n, Format f) const { return ads_->Shows(n, f); }
  static bool LoaderUp() { return game::AdsManager::LoaderShowing(); }

  /// The text of the newest toast still showing, or "".
  static std::string Toast() {
    auto* gm = game::GameManager::Inst();
    engine::Node* t = gm ? gm->ToastRef.get() : nullptr;
    auto* tc = t ? t->GetComponent<game::ToastController>() : nullptr;
    return tc && tc->messageText ? tc->messageText->text : "";
  }

  game::TestAdOverlay& Overlay() { return *world().FindObjectOfTypeIncludingInactive<game::TestAdOverlay>(); }
  engine::Node* AdNode(const char* name) { return Overlay().node()->FindInSubtree(name); }

  /// Presses and releases at the centre of a named advert node, then runs one frame.
  void Press(const char* name) {
    engine::Node* n = AdNode(name);
    ASSERT_NE(n, nullptr) << name;
    engine::Vec2 p = engine::CanvasToScreen(n->GetComponent<engine::RectTransform>()->CanvasRect().Center());
    world().input().Push(engine::PointerAction::Down, p);
    world().input().Push(engine::PointerAction::Up, p);
    Frames(1);
  }
  /// The node a press at a named advert node's centre reaches.
  engine::Node* PickAt(const char* name) {
    engine::Node* n = AdNode(name);
    return world().input().Pick(
        engine::CanvasToScreen(n->GetComponent<engine::RectTransform>()->CanvasRect().Center()));
  }

  bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
    for (float t = 0; t < maxSeconds; t += 0.02f) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

 private:
  std::unique_ptr<SimulatedAds> ads_;
  std::unique_ptr<platform::ads::ScopedAdNetworks> scope_;
};

}  // namespace adstest
