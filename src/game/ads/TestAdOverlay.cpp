/*
 * Draws the ad networks' full-screen adverts and banner inside the game and reports back what the
 * viewer did. Awake registers a Bridge as the networks' presenter; PresentFullScreen then stores
 * the advert and its handlers, and Update counts its time until the close control is due. Buttons,
 * the back key and the scripted viewers all finish through End, which tells the network whether
 * the advert was completed. The banner is separate state, owned by the network that showed it
 * last.
 */
#include "game/ads/TestAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "game/ads/BannerBand.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace game {

namespace pads = platform::ads;

namespace {

// Hands the networks' calls to the overlay while it lives; the networks hold
// it weakly, so they stop drawing once the overlay is gone.
class Bridge final : public pads::AdPresenter {
 public:
  explicit Bridge(TestAdOverlay* overlay) : overlay_(overlay) {}
  void PresentFullScreen(const pads::AdViewInfo& info, pads::AdViewHandlers handlers) override {
    if (auto* o = overlay_.get()) o->PresentFullScreen(info, std::move(handlers));
  }
  void ShowBanner(const std::string& network, const std::string& unit, float height,
                  const std::string& advertiserUrl) override {
    if (auto* o = overlay_.get()) o->ShowBanner(network, unit, height, advertiserUrl);
  }
  void HideBanner(const std::string& network) override {
    if (auto* o = overlay_.get()) o->HideBanner(network);
  }
  void DismissFullScreen() override {
    if (auto* o = overlay_.get()) o->DismissFullScreen();
  }

 private:
  engine::Ref<TestAdOverlay> overlay_;
};

// A scripted viewer who closes early does so after this long.
constexpr float kEarlyClose = 1.0f;
// One who watches to the end closes this long after the close control appears.
constexpr float kCloseDelay = 0.5f;

}  // namespace

void TestAdOverlay::Awake() {
  // The overlay holds the owning pointer, since the networks keep only a weak one.
  bridge_ = std::make_shared<Bridge>(this);
  Register();
  engine::Ref<TestAdOverlay> self(this);
  // The back key belongs to the advert while it is up: it closes it only
  // where the close control would, and never reaches the game.
  world()->input().SetBackInterceptor([self] {
    TestAdOverlay* o = self.get();
    // False lets the game handle the key when no advert is up. While one is, the key is swallowed
    // even before the close control appears.
    if (!o || !o->up_) return false;
    if (o->reached_) o->On_Close_Btn_Click();
    return true;
  });
}

void TestAdOverlay::Register() {
  auto* networks = platform::Get().ads;
  // Update calls this each frame, so a networks object that appears or is replaced later still
  // gets the presenter, while an unchanged one costs a pointer comparison.
  if (networks == registeredWith_) return;
  registeredWith_ = networks;
  if (networks) networks->SetPresenter(bridge_);
}

void TestAdOverlay::PresentFullScreen(const pads::AdViewInfo& info, pads::AdViewHandlers handlers) {
  // An advert still up is ended as not completed first, so its network hears of the close before
  // its handlers are overwritten.
  if (up_) End(false);
  info_ = info;
  handlers_ = std::move(handlers);
  up_ = true;
  reached_ = false;
  elapsed_ = 0;
  if (auto* t = tagTxt.get()) t->text = info.testMode ? "Test Ad" : "Ad";
  if (auto* t = titleTxt.get()) t->text = info.rewarded ? "Watch to earn your reward" : "This is a test advert";
  if (auto* t = networkTxt.get()) t->text = info.network + " network  \xC2\xB7  " + info.format;
  if (auto* t = unitTxt.get()) t->text = info.unit.empty() ? "(no ad unit)" : info.unit;
  if (engine::Node* n = fullScreen.get()) n->SetActive(true);
  Refresh();
}

void TestAdOverlay::Update() {
  Register();
  if (!up_) return;
  elapsed_ += world()->time().deltaTime;
  // The small tolerance keeps float rounding in the summed frame times from delaying the close
  // control by a frame.
  if (!reached_ && elapsed_ + 1e-4f >= info_.closeAfter) {
    reached_ = true;
    if (info_.rewarded && handlers_.onRewardEarned) {
      // Moved out and cleared before the call, so the reward is paid once per advert and the
      // callback may replace or drop handlers_ without destroying itself while it runs.
      auto earned = std::move(handlers_.onRewardEarned);
      handlers_.onRewardEarned = nullptr;
      earned();
    }
  }
  Refresh();
  using V = pads::AdViewInfo::Viewer;
  // With closeAfter 5, WatchToEnd closes at 5.5 s as completed. CloseEarly skips a rewarded advert
  // at 1 s and ends an interstitial at 5 s, both as not completed. Any other viewer waits for the
  // buttons.
  if (info_.viewer == V::WatchToEnd && reached_ && elapsed_ >= info_.closeAfter + kCloseDelay)
    On_Close_Btn_Click();
  else if (info_.viewer == V::CloseEarly && info_.rewarded && elapsed_ >= kEarlyClose)
    On_Skip_Btn_Click();
  else if (info_.viewer == V::CloseEarly && !info_.rewarded && reached_)
    End(false);
}

void TestAdOverlay::Refresh() {
  float remain = std::max(0.0f, info_.closeAfter - elapsed_);
  // Rounds up, so 2.7 s left reads 3 and zero shows only at the end. The tolerance stops a
  // remainder of 3.00001 from reading 4.
  int seconds = static_cast<int>(std::ceil(remain - 1e-4f));
  if (engine::Node* n = closeBtn.get()) n->SetActive(up_ && reached_);
  if (engine::Node* n = skipBtn.get()) n->SetActive(up_ && info_.rewarded && !reached_);
  // The slider runs from 0 to 100: 2 s of 5 gives 40. A closeAfter of zero counts as full,
  // avoiding a division by zero.
  if (auto* s = progress.get())
    s->value = info_.closeAfter > 0 ? std::min(1.0f, elapsed_ / info_.closeAfter) * 100 : 100;
  if (auto* t = countdownTxt.get()) {
    if (info_.rewarded)
      t->text = reached_ ? "Reward earned!" : "Reward in " + std::to_string(seconds) + " s";
    else
      t->text = reached_ ? "You can close it" : "Close in " + std::to_string(seconds) + " s";
  }
  if (auto* pill = countdownPill.get())
    pill->color = reached_ ? engine::Color{0.30f, 0.78f, 0.42f, 1} : engine::Color{0, 0, 0, 0.45f};
  if (auto* t = hintTxt.get())
    t->text = info_.rewarded
                  ? (reached_ ? "Close the advert to collect your reward." : "Skipping now forfeits the reward.")
                  : (reached_ ? "Thanks for watching." : "The close button appears shortly.");
}

void TestAdOverlay::On_Close_Btn_Click() {
  // The back key and the scripted viewer come through here too, so the check holds for them as
  // well as the button.
  if (!up_ || !reached_) return;
  End(true);
}

void TestAdOverlay::On_Skip_Btn_Click() {
  // Once the reward is earned, skipping is refused and closing is the way out.
  if (!up_ || reached_) return;
  End(false);
}

void TestAdOverlay::On_Ad_Click() {
  if (up_ && handlers_.onClicked) handlers_.onClicked();
}

void TestAdOverlay::End(bool completed) {
  up_ = false;
  if (engine::Node* n = fullScreen.get()) n->SetActive(false);
  // The state is reset before the callback runs, because the callback may present another advert
  // at once; clearing afterwards would wipe that one's handlers.
  auto closed = std::move(handlers_.onClosed);
  handlers_ = {};
  if (closed) closed(completed);
}

// Takes the advert down without calling onClosed, unlike End, so the network gets no close or
// completion from it.
void TestAdOverlay::DismissFullScreen() {
  up_ = false;
  handlers_ = {};
  if (engine::Node* n = fullScreen.get()) n->SetActive(false);
  Refresh();
}

void TestAdOverlay::ShowBanner(const std::string& network, const std::string& unit, float height,
                               const std::string& advertiserUrl) {
  // The latest caller takes over the strip, whichever network had it before.
  bannerNetwork_ = network;
  bannerAdvertiser_ = advertiserUrl;
  if (height > kBannerBand) {
    // The screens keep only the band clear; a taller strip would cover their controls.
    platform::LogWarning("ADS", "a " + std::to_string(static_cast<int>(height)) +
                                    "-unit banner is drawn in the " + std::to_string(static_cast<int>(kBannerBand)) +
                                    "-unit banner band");
    height = kBannerBand;
  }
  if (auto* t = bannerTitle.get()) t->text = "Test banner  \xC2\xB7  " + network + " network";
  if (auto* t = bannerUnit.get()) t->text = unit.empty() ? "(no ad unit)" : unit;
  if (auto* r = bannerRect.get()) r->SetHeight(height);
  if (engine::Node* n = banner.get()) n->SetActive(true);
}

void TestAdOverlay::HideBanner(const std::string& network) {
  // A network can hide only its own banner, so a late hide from the previous owner leaves the new
  // one up.
  if (network != bannerNetwork_) return;
  bannerNetwork_.clear();
  bannerAdvertiser_.clear();
  if (engine::Node* n = banner.get()) n->SetActive(false);
}

void TestAdOverlay::On_Banner_Open_Click() {
  // An empty network name means no banner is up.
  if (bannerNetwork_.empty()) return;
  if (bannerAdvertiser_.empty()) {
    platform::LogWarning("ADS", "the " + bannerNetwork_ + " banner has no advertiser address to open");
    return;
  }
  auto* opener = platform::Get().urlOpener;
  if (!opener) {
    platform::LogWarning("ADS", "no URL opener: the banner's advertiser page stays closed");
    return;
  }
  opener->Open(bannerAdvertiser_);
}

}  // namespace game
