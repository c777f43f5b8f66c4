/*
 * Runs the secondary network's banner, interstitial and rewarded video on behalf of AdsManager.
 * Start picks the ids for the platform and initializes the SDK; once that succeeds, all three
 * formats are requested ahead of need. The two wrappers hand themselves to the SDK as listeners,
 * and their callbacks keep the static load flags and pass closes and earned rewards on to
 * AdsManager. Loading and showing do nothing when the platform has no ad networks.
 */
#include "game/ads/SecondaryAdsManager.h"

#include "game/ads/AdSettings.h"
#include "game/ads/AdsManager.h"
#include "game/flow/GameManager.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/ads/AdNetworks.h"

namespace game {

namespace pads = platform::ads;

namespace {

// Null when the platform offers no ad networks, so callers check the result before using it.
pads::SecondaryAdsSdk* Sdk() {
  auto* networks = platform::Get().ads;
  return networks ? &networks->secondary() : nullptr;
}

SecondaryAdsManager* Manager() { return SecondaryAdsManager::Inst(); }

// The SDK holds listeners weakly; the manager is a component, so its listener
// is a small object that finds it through a handle.
class InitListener final : public pads::InitializationListener {
 public:
  explicit InitListener(SecondaryAdsManager* m) : manager_(m) {}
  void OnInitializationComplete() override {
    if (auto* m = manager_.get()) m->OnInitializationComplete();
  }
  void OnInitializationFailed(pads::InitializationError error, const std::string& message) override {
    if (auto* m = manager_.get()) m->OnInitializationFailed(error, message);
  }

 private:
  engine::Ref<SecondaryAdsManager> manager_;
};

}  // namespace

SecondaryAdsManager::SecondaryAdsManager()
    : _interstitialAd(std::make_shared<SecondaryInterstitialAd>()),
      _rewardVideoAd(std::make_shared<SecondaryRewardVideoAd>()) {
  // Each wrapper gives itself to the SDK as a shared pointer, obtained by locking self_. The link
  // is weak because a strong one would make the wrapper own itself and never be freed. It can only
  // be set once the shared pointer exists, hence here and not in the wrapper's constructor.
  _interstitialAd->self_ = _interstitialAd;
  _rewardVideoAd->self_ = _rewardVideoAd;
}

void SecondaryAdsManager::Start() {
  auto* settings = platform::Get().settings;
  // A missing settings service or key reads as an empty id, which ends in the warning below.
  auto read = [settings](const char* key) { return settings && settings->Has(key) ? settings->Get(key) : ""; };
  AndroidAppID = read(ads_settings::kSecondaryAndroidGameId);
  IOSAppID = read(ads_settings::kSecondaryIosGameId);
  // Any platform name other than "iOS" takes the Android ids. The choice has to precede
  // InitializeSecondaryAds, which sends _appID and whose completion requests the placements chosen
  // here.
  if (platform::Get().appInfo.platform == "iOS") {
    _appID = IOSAppID;
    _bannerID = IOSBannerID;
    InterstitialID = IOSInterstitialID;
    RewardVideoID = IOSRewardVideoID;
  } else {
    _appID = AndroidAppID;
    _bannerID = AndroidBannerID;
    InterstitialID = AndroidInterstitialID;
    RewardVideoID = AndroidRewardVideoID;
  }
  if (_appID.empty())
    platform::LogWarning("ADS",
                         "no secondary game id (settings \"secondaryAndroidGameID\", \"secondaryIOSGameID\"); "
                         "the secondary network stays unfilled");
  InitializeSecondaryAds();
}

void SecondaryAdsManager::InitializeSecondaryAds() {
  auto* sdk = Sdk();
  if (!sdk) return;
  auto* ads = AdsManager::Inst();
  // The member keeps the listener alive; held only by a local it would be gone before the SDK
  // could answer.
  initListener_ = std::make_shared<InitListener>(this);
  // Without an AdsManager to ask, initialization falls back to test mode.
  sdk->Initialize(_appID, ads ? ads->useTestId : true, initListener_);
}

void SecondaryAdsManager::OnInitializationComplete() {
  Load_Banner_Ad();
  Load_Interstitial_Ad();
  Load_Reward_Ad();
}

void SecondaryAdsManager::OnInitializationFailed(pads::InitializationError error, const std::string& message) {
  platform::LogError("ADS", std::string("Secondary Initialization Failed: ") + pads::Name(error) + " - " + message);
}

void SecondaryAdsManager::Load_Banner_Ad() {
  auto* sdk = Sdk();
  if (!sdk) return;
  sdk->SetBannerPosition(pads::BannerPosition::BOTTOM_CENTER);
  // Both outcomes are ignored because ShowBannerAd asks the SDK itself whether the banner is
  // loaded. Loading alone shows nothing.
  sdk->LoadBanner(
      _bannerID, [] {}, [](const std::string&) {});
}

void SecondaryAdsManager::ShowBannerAd() {
  auto* sdk = Sdk();
  if (!sdk) return;
  // Nothing is shown on this path, even when the load succeeds; it takes another call to put the
  // banner up.
  if (!sdk->IsBannerLoaded()) {
    Load_Banner_Ad();
    return;
  }
  // The primary banner goes only once the secondary one is ready, and before it is shown, so the
  // two are not up together.
  if (auto* ads = AdsManager::Inst(); ads && ads->BannerView) {
    ads->BannerView->Destroy();
    ads->BannerView.reset();
  }
  sdk->ShowBanner(_bannerID);
}

void SecondaryAdsManager::HideBannerAd() {
  if (auto* sdk = Sdk()) sdk->HideBanner();
}

void SecondaryAdsManager::Load_Interstitial_Ad() { _interstitialAd->Load_Ad(); }

void SecondaryAdsManager::Show_Interstitial_Ad() {
  _interstitialAd->Show_Ad();
  // During a normal show the flag stays up until the close, which requests the next advert itself.
  // It is down here if none was loaded or the show failed before returning, so a new one is
  // requested.
  if (!IsSecondaryInterstitialLoad) Load_Interstitial_Ad();
}

void SecondaryAdsManager::Load_Reward_Ad() { _rewardVideoAd->Load_Ad(); }
void SecondaryAdsManager::Show_Reward_Ad() { _rewardVideoAd->Show_Ad(); }

// ------------------------------------------------------------ interstitial

void SecondaryInterstitialAd::Load_Ad() {
  // The placement id lives on the manager, so without one there is nothing to request.
  auto* m = Manager();
  if (auto* sdk = Sdk(); sdk && m) sdk->Load(m->InterstitialID, self_.lock());
}

void SecondaryInterstitialAd::Show_Ad() {
  auto* m = Manager();
  if (auto* sdk = Sdk(); sdk && m) sdk->Show(m->InterstitialID, self_.lock());
}

void SecondaryInterstitialAd::OnAdLoaded(const std::string&) {
  SecondaryAdsManager::IsSecondaryInterstitialLoad = true;
}

void SecondaryInterstitialAd::OnAdFailedToLoad(const std::string&, pads::LoadError, const std::string&) {
  SecondaryAdsManager::IsSecondaryInterstitialLoad = false;
}

void SecondaryInterstitialAd::OnShowFailure(const std::string&, pads::ShowError, const std::string&) {
  SecondaryAdsManager::IsSecondaryInterstitialLoad = false;
  // The manager's address stands for the secondary advert, letting AdsManager tell whether the
  // failure belongs to the advert it is showing.
  if (auto* ads = AdsManager::Inst()) ads->Interstitial_ShowFailed(Manager());
}

void SecondaryInterstitialAd::OnShowComplete(const std::string&, pads::ShowCompletionState) {
  // The completion state is not looked at: a skipped interstitial lets the game go on just like
  // one watched to the end.
  if (auto* ads = AdsManager::Inst()) ads->Interstitial_Close();
  Load_Ad();
  SecondaryAdsManager::IsSecondaryInterstitialLoad = false;
}

// ---------------------------------------------------------------- rewarded

void SecondaryRewardVideoAd::Load_Ad() {
  auto* m = Manager();
  if (auto* sdk = Sdk(); sdk && m) sdk->Load(m->RewardVideoID, self_.lock());
}

void SecondaryRewardVideoAd::Show_Ad() {
  auto* m = Manager();
  if (auto* sdk = Sdk(); sdk && m) sdk->Show(m->RewardVideoID, self_.lock());
}

void SecondaryRewardVideoAd::OnAdLoaded(const std::string&) { SecondaryAdsManager::IsSecondaryRewardVideoLoad = true; }

void SecondaryRewardVideoAd::OnAdFailedToLoad(const std::string&, pads::LoadError, const std::string&) {
  SecondaryAdsManager::IsSecondaryRewardVideoLoad = false;
}

void SecondaryRewardVideoAd::OnShowFailure(const std::string&, pads::ShowError, const std::string&) {
  SecondaryAdsManager::IsSecondaryRewardVideoLoad = false;
  // Ask before the loader is hidden below, as the answer would be false afterwards. The toast
  // appears only if the player was waiting on the loader.
  if (AdsManager::LoaderShowing())
    if (auto* gm = GameManager::Inst()) gm->Make_Toast("Ad Not Available!");
  AdsManager::ShowLoader(false);
}

void SecondaryRewardVideoAd::OnShowComplete(const std::string& placementId, pads::ShowCompletionState state) {
  SecondaryAdsManager::IsSecondaryRewardVideoLoad = false;
  auto* m = Manager();
  // Only COMPLETED on the rewarded placement pays; a skipped video or another placement's finish
  // earns nothing.
  if (!m || placementId != m->RewardVideoID || state != pads::ShowCompletionState::COMPLETED) return;
  AdsManager::ShowLoader(false);
  if (auto* ads = AdsManager::Inst()) ads->Give_Reward();
  Load_Ad();
}

}  // namespace game
