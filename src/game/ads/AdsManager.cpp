/*
 * Requests and shows interstitial, banner and rewarded adverts from the primary network, turning
 * to SecondaryAdsManager when the primary has nothing. Awake settles the unit ids and starts the
 * network before any request goes out. Callbacks that need the manager hold a Ref and do nothing
 * once it is gone. interstitialShowing_ and rewardShowing_ mark the advert on show, and events
 * from another advert are ignored. A caller's action is stored with its request and taken out
 * before it runs, after an interstitial closes or once a reward is earned.
 */
#include "game/ads/AdsManager.h"

#include <set>
#include <utility>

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

// Null when no ad networks are registered; every caller checks for it before making a request.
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
  // Made on first use and kept for the rest of the process, so a second manager does not repeat a
  // warning. insert reports false for a key that was already there.
  static std::set<std::string>* warned = new std::set<std::string>;
  if (!id.empty() || !warned->insert(key).second) return;
  platform::LogWarning("ADS", std::string("no ") + format + " ad unit id (setting \"" + key + "\"); " + format +
                                  " adverts stay unfilled");
}

}  // namespace

// Lists the methods this class starts by name through Invoke; a new delayed call needs its entry
// here.
const engine::MethodTable* AdsManager::Methods() const {
  static const engine::MethodTable t{DROVIX_METHOD(AdsManager, Interstitial_OnAdLoaded),
                                     DROVIX_METHOD(AdsManager, Interstitial_Close),
                                     DROVIX_METHOD(AdsManager, Give_Reward)};
  return &t;
}

// Reads 1 when nothing has been saved yet, which makes a first run skip the splash advert.
int AdsManager::SplashInterstitialShowCount() {
  return platform::ReadInt(*platform::Get().store, keys::SplashInterstitialShowCount, 1);
}

void AdsManager::SetSplashInterstitialShowCount(int value) {
  platform::Get().store->SetInt(keys::SplashInterstitialShowCount, value);
}

// Asking changes the answer, so ask once per run. A first run reads 1, saves 2 and gets false; the
// next reads 2 and gets true. Once a splash advert closes, LoadHomeScreen saves 1 again, and the
// run after that skips it.
bool AdsManager::IsSplashAdShowTime() {
  int count = SplashInterstitialShowCount();
  SetSplashInterstitialShowCount(2);
  return count == 2;
}

// The waiting panel doubles as the sign that the player is still waiting for a video. It may have
// been hidden by its own time limit, so the load handlers ask here before showing anything.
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
  // Only the exact values "false" and "0" turn test units off; a missing setting, or "False" with
  // a capital, leaves them on.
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
  // Has to come before the working ids are copied below, or they would keep the configured units.
  // The warnings come later still, so they judge the ids really in use.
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
  // An advert that is ready is kept and no second one is loaded; nothing is shown from here.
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
                            // A failed load on the launch screen still tries to show a splash,
                            // which gives the secondary network its chance.
                            if (GameManager::ActiveScreen == Screens::LaunchScreen)
                              m->ShowInterstitialAd("Splash", nullptr);
                            return;
                          }
                          if (ad == m->_interstitialAd) return;  // the same answer again
                          m->_interstitialAd = ad;
                          // Showing waits for a short delay, and Interstitial_OnAdLoaded then
                          // looks at the screen again.
                          m->Invoke("Interstitial_OnAdLoaded", 0.08f);
                          // Events of an advert that is not the one being shown (repeated, late) are dropped.
                          const void* raw = ad.get();
                          // The handler keeps the bare address and only compares it. Holding the
                          // shared pointer inside the advert's own handler would make the advert
                          // own itself, and it would not be freed.
                          ad->OnAdFullScreenContentClosed = [self, raw] {
                            if (auto* mm = self.get(); mm && mm->interstitialShowing_ == raw) mm->Interstitial_OnAdClosed();
                          };
                          ad->OnAdFullScreenContentFailed = [self, raw](const pads::AdError& e) {
                            auto* mm = self.get();
                            if (!mm) return;
                            platform::LogInfo("ADS", "interstitial failed to show: " + e.message);
                            mm->Interstitial_ShowFailed(raw);
                          };
                        });
}

void AdsManager::Interstitial_OnAdLoaded() {
  // The player may have left the launch screen since the load was asked for. The advert then stays
  // in _interstitialAd for a later show.
  if (GameManager::ActiveScreen == Screens::LaunchScreen) ShowInterstitialAd("Splash", nullptr);
}

// Tries the primary advert, then the secondary one. With either, the action waits for the close;
// with neither, it runs at once so the caller's flow is not held up. The type is stored first
// because Interstitial_Close reads it.
void AdsManager::ShowInterstitialAd(const std::string& type, std::function<void()> callBack) {
  _interstitialType = type;
  if (_interstitialAd && _interstitialAd->CanShowAd()) {
    _interstitialCallBack = std::move(callBack);
    _isRequestSend = false;
    // Set before Show, so that an event arriving during the call already finds its advert marked.
    interstitialShowing_ = _interstitialAd.get();
    _interstitialAd->Show();
    return;
  }
  auto* secondary = SecondaryAdsManager::Inst();
  // The flag is read again on the next line, so this load helps the present show only if it has
  // finished by then; otherwise it serves a later one.
  if (secondary && !SecondaryAdsManager::IsSecondaryInterstitialLoad) secondary->Load_Interstitial_Ad();
  if (secondary && SecondaryAdsManager::IsSecondaryInterstitialLoad && _isRequestSend) {
    _interstitialCallBack = std::move(callBack);
    _isRequestSend = false;
    // The secondary has no advert object here, so its manager's address serves as the mark;
    // Interstitial_Close only needs it not to be null.
    interstitialShowing_ = secondary;
    secondary->Show_Interstitial_Ad();
    return;
  }
  if (callBack) callBack();
}

// The mark stays set during the delay and is cleared by Interstitial_Close.
void AdsManager::Interstitial_OnAdClosed() { Invoke("Interstitial_Close", 0.09f); }

void AdsManager::Interstitial_Close() {
  // Once per show: a close repeated or arriving after the show failed finds nothing.
  if (!interstitialShowing_) return;
  interstitialShowing_ = nullptr;
  // A splash leads on to the home screen before any stored action runs.
  if (_interstitialType == "Splash") LoadHomeScreen();
  // Taken out before it runs, so nothing can run it a second time.
  auto cb = std::exchange(_interstitialCallBack, nullptr);
  if (cb) cb();
}

void AdsManager::Interstitial_ShowFailed(const void* ad) {
  // A late failure from an earlier advert must not end the show now running or drop its action.
  if (!ad || interstitialShowing_ != ad) return;
  interstitialShowing_ = nullptr;
  // The action does not run; the popup's button, pressed again, leads on.
  _interstitialCallBack = nullptr;
}

// Saving 1 makes the next run skip the splash. Without a launch screen only the count changes.
void AdsManager::LoadHomeScreen() {
  SetSplashInterstitialShowCount(1);
  if (auto* launch = world()->FindObjectOfType<LaunchScreen>()) launch->Complete();
}

// ------------------------------------------------------------------ banner

void AdsManager::RequestBannerAd() {
  auto* gm = GameManager::Inst();
  // Offline, the request ends here and a banner already up is left alone. Without a GameManager
  // the network state is unknown and the request goes ahead.
  if (gm && !gm->Is_Network_Connected()) return;
  // Takes the old banner down before the new one is made, so there is one at a time.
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
  // The handlers are set before LoadAd, so an answer during that call is not missed. A failed load
  // hands the banner over to the secondary network.
  BannerView->OnBannerAdLoadFailed = [](const pads::AdError& error) {
    platform::LogInfo("ADS", "banner load failed: " + error.message);
    if (auto* secondary = SecondaryAdsManager::Inst()) secondary->ShowBannerAd();
  };
  BannerView->LoadAd(CreateAdRequest());
}

// ---------------------------------------------------------------- rewarded

bool AdsManager::RewardRequesterInFront() const {
  // Only a level in play is guarded: a video asked for elsewhere may still
  // come up once its popup has gone (the shop closed while it loaded).
  bool levelInPlay = GameManager::ActiveScreen == Screens::GameScreen && !GameManager::ActivePopUpObj.get();
  // Suppose a popup over the game screen asks for a video and closes while it loads. Now a level
  // is in play and the requester is the popup, not the screen, so the answer is false. Had the
  // game screen itself asked, it would be true.
  return !levelInPlay || rewardRequester_.get() == GameManager::ActiveScreenObj.get();
}

void AdsManager::RequestAndLoadRewardedAd(std::function<void()> callBack) {
  // A press means the game is in view: a video whose show failed sent no close.
  rewardedOnScreen_ = false;
  // A new press replaces the action of the one before, even with a load still in flight, so the
  // reward goes to the latest request.
  _rewardAdCallBack = std::move(callBack);
  // An open popup counts as the requester ahead of the screen beneath it.
  rewardRequester_ = GameManager::ActivePopUpObj.get() ? GameManager::ActivePopUpObj.get() : GameManager::ActiveScreenObj.get();
  auto* gm = GameManager::Inst();
  bool ready = _rewardAd && _rewardAd->CanShowAd();
  // Being offline stops only a request that would need a load; a video that is ready can still be
  // shown.
  if (gm && !gm->Is_Network_Connected() && !ready) {
    _rewardAdCallBack = nullptr;
    gm->Make_Toast("Check Network Connection!");
    return;
  }
  // Has to be up before any load is sent, because the handlers take a hidden panel to mean that
  // nobody is waiting.
  ShowLoader(true);
  if (ready) {
    ShowRewardedAd();
    return;
  }
  if (_isRewardRequestAlreadySend) return;  // the load in flight answers this request
  auto* sdk = Sdk();
  if (!sdk) {
    // No network is handled like a failed load, so the secondary may still step in.
    HandleRewardAdFailedToLoad();
    return;
  }
  _isRewardRequestAlreadySend = true;
  engine::Ref<AdsManager> self(this);
  // Numbers the loads so that answers can be told apart. If load 1 fails and a new press starts
  // load 2, a repeated answer to load 1 no longer matches and cannot finish the new request.
  const int load = ++rewardLoad_;
  sdk->LoadRewarded(_rewardVideoID, CreateAdRequest(),
                    [self, load](std::shared_ptr<pads::RewardedAd> ad, const pads::AdError* error) {
                      AdsManager* m = self.get();
                      if (!m) return;
                      if (load != m->rewardLoad_ || !m->_isRewardRequestAlreadySend) {
                        // Repeated or overtaken: no request waits for it. A fresh video is kept.
                        if (ad && ad != m->_rewardAd && !(m->_rewardAd && m->_rewardAd->CanShowAd())) {
                          m->_rewardAd = ad;
                          m->WatchRewarded(*ad);
                        }
                        return;
                      }
                      if (error || !ad) {
                        platform::LogInfo("ADS", "rewarded load failed: " + (error ? error->message : ""));
                        m->HandleRewardAdFailedToLoad();
                        return;
                      }
                      // The load is no longer in flight. Left set, a video that then
                      // failed to show would block every later request of the run.
                      m->_isRewardRequestAlreadySend = false;
                      m->_rewardAd = ad;
                      // The handlers go on before HandleRewardedAdLoaded, which may show the video
                      // at once.
                      m->WatchRewarded(*ad);
                      m->HandleRewardedAdLoaded();
                    });
}

// Both handlers clear the mark before passing the event on, so a repeated close or failure finds
// no match and is dropped.
void AdsManager::WatchRewarded(pads::RewardedAd& ad) {
  engine::Ref<AdsManager> self(this);
  // Events of a video that is not the one being shown (repeated, late) are dropped.
  const void* raw = &ad;
  ad.OnAdFullScreenContentClosed = [self, raw] {
    auto* m = self.get();
    if (!m || m->rewardShowing_ != raw) return;
    m->rewardShowing_ = nullptr;
    m->HandleRewardedAdClosed();
  };
  ad.OnAdFullScreenContentFailed = [self, raw](const pads::AdError& e) {
    auto* m = self.get();
    if (!m || m->rewardShowing_ != raw) return;
    m->rewardShowing_ = nullptr;
    platform::LogInfo("ADS", "rewarded video failed to show: " + e.message);
    m->HandleRewardedAdFailedToShow();
  };
}

void AdsManager::HandleRewardedAdLoaded() {
  // Shows the video only if the waiting panel is still up and the level in play, if any, is what
  // asked for it.
  if (LoaderShowing() && RewardRequesterInFront()) {
    ShowRewardedAd();
    return;
  }
  // Late: what asked for it is gone (a level may be in play). Never over
  // it; the video is kept for the next request.
  if (LoaderShowing()) ShowLoader(false);
  // The player gave up waiting: keep the video for the next request.
  _rewardAdCallBack = nullptr;
}

void AdsManager::HandleRewardAdFailedToLoad() {
  // Cleared first, whatever happens next, so the next press can send a new load.
  _isRewardRequestAlreadySend = false;
  if (LoaderShowing()) {
    auto* secondary = SecondaryAdsManager::Inst();
    // A late answer stands in for nothing: the secondary never comes up over what followed.
    bool front = RewardRequesterInFront();
    // The panel and the stored action are left as they are here, because the secondary's video
    // still has to finish this request.
    if (front && secondary && SecondaryAdsManager::IsSecondaryRewardVideoLoad) {
      secondary->_rewardVideoAd->Show_Ad();
      return;  // the secondary's handlers finish the request
    }
    // Nothing to show this time; the secondary starts loading so that it may be ready for a later
    // failure.
    if (secondary) secondary->Load_Reward_Ad();
    if (auto* gm = GameManager::Inst(); gm && front) gm->Make_Toast("Ad Not Available!");
  }
  _rewardAdCallBack = nullptr;
  ShowLoader(false);
}

void AdsManager::ShowRewardedAd() {
  if (_rewardAd && _rewardAd->CanShowAd()) {
    engine::Ref<AdsManager> self(this);
    rewardedOnScreen_ = true;
    // Marked before Show for the same reason as with interstitials. The reward and the close are
    // separate events, and only the reward leads to the stored action.
    rewardShowing_ = _rewardAd.get();
    _rewardAd->Show([self](const pads::Reward&) {
      if (auto* m = self.get()) m->HandleUserEarnedReward();
    });
    return;
  }
  _rewardAdCallBack = nullptr;
  platform::LogInfo("ADS", "Rewarded ad is not ready yet.");
}

void AdsManager::HandleUserEarnedReward() { Invoke("Give_Reward", 0.08f); }

// The member is emptied before the action runs, so a second reward event pays nothing. An action
// that asks for another video also keeps its new callback, which clearing afterwards would wipe.
void AdsManager::Give_Reward() {
  auto cb = std::move(_rewardAdCallBack);
  _rewardAdCallBack = nullptr;
  if (cb) cb();
}

// Leaves the stored action alone on purpose: Give_Reward runs 0.08 s after the reward event and
// may come after the close. If no reward was earned, the next request replaces the action.
void AdsManager::HandleRewardedAdClosed() {
  rewardedOnScreen_ = false;
  _isRewardRequestAlreadySend = false;
  ShowLoader(false);
}

// Unlike a close, a failed show drops the action, since no reward will follow from it.
void AdsManager::HandleRewardedAdFailedToShow() {
  rewardedOnScreen_ = false;
  _isRewardRequestAlreadySend = false;
  _rewardAdCallBack = nullptr;
  ShowLoader(false);
}

// -------------------------------------------------------------------- quit

void AdsManager::OnApplicationQuit() {
  // Each advert is checked because a run may end before one was loaded or while there was no
  // network.
  if (_rewardAd) _rewardAd->Destroy();
  if (auto* networks = platform::Get().ads) networks->secondary().HideBanner();
  if (BannerView) BannerView->Destroy();
  if (_interstitialAd) _interstitialAd->Destroy();
}

}  // namespace game
