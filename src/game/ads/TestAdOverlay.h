#pragma once
// What the simulated ad networks put on screen: the bottom banner strip and
// the full-screen test advert, on a canvas above everything else. While an
// advert is up it takes every press and the back key. Its close control
// "AdCloseBtn" is active only once closing forfeits nothing (the interstitial
// after 2 s, the rewarded video after its countdown); "AdSkipBtn" closes a
// rewarded video early and forfeits the reward (docs/ads.md).
#include <memory>
#include <string>

#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "platform/ads/AdNetworks.h"

namespace game {

class TestAdOverlay final : public engine::Component {
 public:
  // Scene values (the builder sets them).
  engine::Ref<engine::Node> fullScreen, banner;
  engine::Ref<engine::Node> closeBtn, skipBtn;
  engine::Ref<engine::Text> tagTxt, titleTxt, networkTxt, unitTxt, countdownTxt, hintTxt;
  engine::Ref<engine::Image> countdownPill;
  engine::Ref<engine::Slider> progress;
  engine::Ref<engine::Text> bannerTitle, bannerUnit;
  engine::Ref<engine::RectTransform> bannerRect;

  /// Puts a full-screen test advert up (the networks call this through their presenter).
  void PresentFullScreen(const platform::ads::AdViewInfo& info, platform::ads::AdViewHandlers handlers);
  /// Takes the advert down without running its close (the network lost it).
  void DismissFullScreen();
  /// Puts the banner strip up in the banner band (a taller banner is drawn band-high).
  void ShowBanner(const std::string& network, const std::string& unit, float height, const std::string& advertiserUrl);
  void HideBanner(const std::string& network);
  /// The banner's OPEN press: hands the advertiser's address to the URL opener.
  void On_Banner_Open_Click();
  /// The AdCloseBtn press: ends the advert with nothing forfeited.
  void On_Close_Btn_Click();
  /// The AdSkipBtn press: ends a rewarded video early, without its reward.
  void On_Skip_Btn_Click();
  void On_Ad_Click();

  bool fullScreenUp() const { return up_; }
  const std::string& bannerNetwork() const { return bannerNetwork_; }
  /// Seconds the advert has been up.
  float elapsed() const { return elapsed_; }

  void Awake() override;
  void Update() override;
  /// While an advert is up: its countdown runs on frame time.
  bool KeepsTicking() const override { return up_; }
  std::string_view TypeName() const override { return "TestAdOverlay"; }

 private:
  void Register();
  void Refresh();
  void End(bool completed);

  std::shared_ptr<platform::ads::AdPresenter> bridge_;
  platform::ads::AdNetworks* registeredWith_ = nullptr;
  platform::ads::AdViewInfo info_;
  platform::ads::AdViewHandlers handlers_;
  bool up_ = false;
  bool reached_ = false;  // closeAfter has passed
  float elapsed_ = 0;
  std::string bannerNetwork_;
  std::string bannerAdvertiser_;
};

}  // namespace game
