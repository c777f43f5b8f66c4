#include "game/ads/AdsManager.h"

#include <set>

#include "game/ads/AdSettings.h"
#include "game/ads/SecondaryAdsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/StartScreens.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/ads/AdNetworks.h"

namespace game {

namespace pads = platform::ads;

namespace {

pads::PrimaryAdsSdk* Sdk() {
  auto* networks = platform::Get().ads;
  return networks ? &networks->primary() : nullptr;
}

std::string Setting(const char* key) {
  auto* s = platform::Get().settings;
  return s && s->Has(key) ? s->Get(key) : std::string();
}

// A missing id leaves its format unfilled (the network refuses an empty
// unit); say so once, not at every request.
void WarnIfMissing(const std::string& id, const char* key, const char* format) {
  static std::set<std::string>* warned = new std::set<std::string>;
  if (!id.empty() || !warned->insert(key).second) return;
  platform::LogWarning("ADS", std::string("no ") + format + " ad unit id (setting \"" + key + "\"); " + format +
                                  " adverts stay unfilled");
}

}  // namespace

const engine::MethodTable* AdsManager::Methods() const {
  static const engine::MethodTable t{DROVIX_METHOD(AdsManager, Interstitial_OnAdLoaded),
                                     DROVIX_METHOD(AdsManager, Interstitial_Close),
                                     DROVIX_METHOD(AdsManager, Give_Reward)};
  return &t;
}

int AdsManager::SplashInterstitialShowCount() {
  return platform::ReadInt(*platform::Get().store, keys::SplashInterstitialShowCount, 1);
}

void AdsManager::SetSplashInterstitialShowCount(int value) {
  platform::Get().store->SetInt(keys::SplashInterstitialShowCount, value);
}

bool AdsManager::IsSplashAdShowTime() {
  int count = SplashInterstitialShowCount();
  SetSplashInterstitialShowCount(2);
  return count == 2;
}

bool AdsManager::LoaderShowing() {
  auto* gm = GameManager::Inst();
  engine::Node* loader = gm ? gm->adLoader.get() : nullptr;
  return loader && loader->activeSelf();
}

void AdsManager::ShowLoader(bool show) {
  auto* gm = GameManager::Inst();
  if (engine::Node* loader = gm ? gm->adLoader.get() : nullptr) loader->SetActive(show);
}

void AdsManager::Awake() {
  world()->time().targetFrameRate = 1000;
  world()->time().multiTouchEnabled = false;

  namespace k = ads_settings;
  std::string test = Setting(k::kUseTestId);
  useTestId = test != "false" && test != "0";
  _androidBannerID = Setting(k::kAndroidBanner);
  _androidRewardVideoID = Setting(k::kAndroidRewarded);
  _androidInterstitialID = Setting(k::kAndroidInterstitial);
  _splashAndroidInterstitialID = Setting(k::kAndroidSplash);
  _iosBannerID = Setting(k::kIosBanner);
  _iosRewardVideoID = Setting(k::kIosRewarded);
  _iosInterstitialID = Setting(k::kIosInterstitial);
  _splashIOSInterstitialID = Setting(k::kIosSplash);
  keyword_ = Setting(k::kKeyword);
  if (useTestId) {
    _androidBannerID = k::kTestBanner;
    _androidRewardVideoID = k::kTestRewarded;
    _androidInterstitialID = k::kTestInterstitial;
    _splashAndroidInterstitialID = k::kTestInterstitial;
  }
  _bannerID = _androidBannerID;
  _interstitialID = _androidInterstitialID;
  _rewardVideoID = _androidRewardVideoID;
  _splashInterstitialID = _splashAndroidInterstitialID;
  WarnIfMissing(_bannerID, k::kAndroidBanner, "banner");
  WarnIfMissing(_interstitialID, k::kAndroidInterstitial, "interstitial");
  WarnIfMissing(_rewardVideoID, k::kAndroidRewarded, "rewarded");
  WarnIfMissing(_splashInterstitialID, k::kAndroidSplash, "splash");

  auto* sdk = Sdk();
  if (!sdk) {
    platform::LogWarning("ADS", "no primary ad network; adverts stay unfilled");
    return;
  }
  sdk->SetiOSAppPauseOnBackground(true);
  sdk->Initialize([] {});
}

void AdsManager::Start() { StartCoroutine(SplashRoutine()); }

engine::Routine AdsManager::SplashRoutine() {
  if (!IsSplashAdShowTime()) co_return;
  co_await engine::WaitSeconds{1.0f};
  RequestAndLoadInterstitialAd(true);
}

pads::AdRequest AdsManager::CreateAdRequest() const { return pads::AdRequest{{keyword_}}; }

// ------------------------------------------------------------ interstitial

void AdsManager::RequestAndLoadInterstitialAd(bool isSplash) {
  if (_interstitialAd && _interstitialAd->CanShowAd()) return;
  auto* sdk = Sdk();
  if (!sdk) return;
  _isRequestSend = true;
  engine::Ref<AdsManager> self(this);
  // No guard against a request in flight: the load that answers last is kept.
  sdk->LoadInterstitial(isSplash ? _splashInterstitialID : _interstitialID, CreateAdRequest(),
                        [self](std::shared_ptr<pads::InterstitialAd> ad, const pads::AdError* error) {
                          AdsManager* m = self.get();
                          if (!m) return;
                          if (error || !ad) {
                            platform::LogInfo("ADS", "interstitial load failed: " + (error ? error->message : ""));
                            if (GameManager::ActiveScreen == Screens::LaunchScreen)
                              m->ShowInterstitialAd("Splash", nullptr);
                            return;
                          }
                          m->_interstitialAd = ad;
                          m->Invoke("Interstitial_OnAdLoaded", 0.08f);
                          ad->OnAdFullScreenContentClosed = [self] {
                            if (auto* mm = self.get()) mm->Interstitial_OnAdClosed();
                          };
                        });
}

void AdsManager::Interstitial_OnAdLoaded() {
  if (GameManager::ActiveScreen == Screens::LaunchScreen) ShowInterstitialAd("Splash", nullptr);
}

void AdsManager::ShowInterstitialAd(const std::string& type, std::function<void()> callBack) {
  _interstitialType = type;
  if (_interstitialAd && _interstitialAd->CanShowAd()) {
    _interstitialCallBack = std::move(callBack);
    _isRequestSend = false;
    _interstitialAd->Show();
    return;
  }
  auto* secondary = SecondaryAdsManager::Inst();
  if (secondary && !SecondaryAdsManager::IsSecondaryInterstitialLoad) secondary->Load_Interstitial_Ad();
  if (secondary && SecondaryAdsManager::IsSecondaryInterstitialLoad && _isRequestSend) {
    _interstitialCallBack = std::move(callBack);
    _isRequestSend = false;
    secondary->Show_Interstitial_Ad();
    return;
  }
  if (callBack) callBack();
}

void AdsManager::Interstitial_OnAdClosed() { Invoke("Interstitial_Close", 0.09f); }

void AdsManager::Interstitial_Close() {
  if (_interstitialType == "Splash") LoadHomeScreen();
  // Not cleared: the next show replaces it.
  if (_interstitialCallBack) {
    auto cb = _interstitialCallBack;
    cb();
  }
}

void AdsManager::LoadHomeScreen() {
  SetSplashInterstitialShowCount(1);
  if (auto* launch = world()->FindObjectOfType<LaunchScreen>()) launch->Complete();
}

// ------------------------------------------------------------------ banner

void AdsManager::RequestBannerAd() {
  auto* gm = GameManager::Inst();
  if (gm && !gm->Is_Network_Connected()) return;
  if (BannerView) {
    BannerView->Destroy();
    BannerView.reset();
  }
  auto* sdk = Sdk();
  if (!sdk) return;
  auto size = sdk->GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(pads::AdSize::FullWidth);
  BannerView = sdk->CreateBannerView(_bannerID, size, pads::AdPosition::Bottom);
  if (!BannerView) return;
  BannerView->OnBannerAdLoaded = [] {};
  BannerView->OnBannerAdLoadFailed = [](const pads::AdError& error) {
    platform::LogInfo("ADS", "banner load failed: " + error.message);
    if (auto* secondary = SecondaryAdsManager::Inst()) secondary->ShowBannerAd();
  };
  BannerView->LoadAd(CreateAdRequest());
}

// ---------------------------------------------------------------- rewarded

void AdsManager::RequestAndLoadRewardedAd(std::function<void()> callBack) {
  // A press means the game is in view: a video whose show failed sent no close.
  rewardedOnScreen_ = false;
  _rewardAdCallBack = std::move(callBack);
  auto* gm = GameManager::Inst();
  bool ready = _rewardAd && _rewardAd->CanShowAd();
  if (gm && !gm->Is_Network_Connected() && !ready) {
    _rewardAdCallBack = nullptr;
    gm->Make_Toast("Check Network Connection!");
    return;
  }
  ShowLoader(true);
  if (ready) {
    ShowRewardedAd();
    return;
  }
  if (_isRewardRequestAlreadySend) return;  // the load in flight answers this request
  auto* sdk = Sdk();
  if (!sdk) {
    HandleRewardAdFailedToLoad();
    return;
  }
  _isRewardRequestAlreadySend = true;
  engine::Ref<AdsManager> self(this);
  sdk->LoadRewarded(_rewardVideoID, CreateAdRequest(),
                    [self](std::shared_ptr<pads::RewardedAd> ad, const pads::AdError* error) {
                      AdsManager* m = self.get();
                      if (!m) return;
                      if (error || !ad) {
                        platform::LogInfo("ADS", "rewarded load failed: " + (error ? error->message : ""));
                        m->HandleRewardAdFailedToLoad();
                        return;
                      }
                      // The load is no longer in flight. Left set, a video that then
                      // failed to show would block every later request of the run.
                      m->_isRewardRequestAlreadySend = false;
                      m->_rewardAd = ad;
                      m->HandleRewardedAdLoaded();
                      ad->OnAdFullScreenContentClosed = [self] {
                        if (auto* mm = self.get()) mm->HandleRewardedAdClosed();
                      };
                    });
}

void AdsManager::HandleRewardedAdLoaded() {
  if (LoaderShowing()) {
    ShowRewardedAd();
    return;
  }
  // The player gave up waiting: keep the video for the next request.
  _rewardAdCallBack = nullptr;
}

void AdsManager::HandleRewardAdFailedToLoad() {
  _isRewardRequestAlreadySend = false;
  if (LoaderShowing()) {
    auto* secondary = SecondaryAdsManager::Inst();
    if (secondary && SecondaryAdsManager::IsSecondaryRewardVideoLoad) {
      secondary->_rewardVideoAd->Show_Ad();
      return;  // the secondary's handlers finish the request
    }
    if (secondary) secondary->Load_Reward_Ad();
    if (auto* gm = GameManager::Inst()) gm->Make_Toast("Ad Not Available!");
  }
  _rewardAdCallBack = nullptr;
  ShowLoader(false);
}

void AdsManager::ShowRewardedAd() {
  if (_rewardAd && _rewardAd->CanShowAd()) {
    engine::Ref<AdsManager> self(this);
    rewardedOnScreen_ = true;
    _rewardAd->Show([self](const pads::Reward&) {
      if (auto* m = self.get()) m->HandleUserEarnedReward();
    });
    return;
  }
  _rewardAdCallBack = nullptr;
  platform::LogInfo("ADS", "Rewarded ad is not ready yet.");
}

void AdsManager::HandleUserEarnedReward() { Invoke("Give_Reward", 0.08f); }

void AdsManager::Give_Reward() {
  auto cb = std::move(_rewardAdCallBack);
  _rewardAdCallBack = nullptr;
  if (cb) cb();
}

void AdsManager::HandleRewardedAdClosed() {
  rewardedOnScreen_ = false;
  _isRewardRequestAlreadySend = false;
  ShowLoader(false);
}

// -------------------------------------------------------------------- quit

void AdsManager::OnApplicationQuit() {
  if (_rewardAd) _rewardAd->Destroy();
  if (auto* networks = platform::Get().ads) networks->secondary().HideBanner();
  if (BannerView) BannerView->Destroy();
  if (_interstitialAd) _interstitialAd->Destroy();
}

}  // namespace game
