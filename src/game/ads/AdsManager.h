#pragma once
// The advert flow the rest of the game calls: banner, interstitial (with the
// launch splash) and rewarded videos on the primary network, with the
// secondary network (SecondaryAdsManager) standing in when the primary has
// nothing ready. Callers pass an action: it runs when an interstitial has
// closed or could not be shown, and for a rewarded video only once the reward
// is earned. All SDK callbacks arrive on the main thread (platform/ads).
#include <functional>
#include <memory>
#include <string>

#include "game/flow/SingletonComponent.h"
#include "platform/ads/AdsSdk.h"

namespace game {

class AdsManager final : public SingletonComponent<AdsManager> {
 public:
  /// Use the primary network's test units and run the secondary in test mode (setting "adsUseTestId").
  bool useTestId = true;
  std::string _androidBannerID, _androidRewardVideoID, _androidInterstitialID, _splashAndroidInterstitialID;
  std::string _iosBannerID, _iosRewardVideoID, _iosInterstitialID, _splashIOSInterstitialID;
  /// The working ids, filled in the creation step.
  std::string _bannerID, _rewardVideoID, _interstitialID, _splashInterstitialID;
  /// "Splash", "LevelComplete" or "ShowLoaded": the latest ShowInterstitialAd's type.
  std::string _interstitialType;
  std::unique_ptr<platform::ads::BannerView> BannerView;
  std::shared_ptr<platform::ads::InterstitialAd> _interstitialAd;
  std::shared_ptr<platform::ads::RewardedAd> _rewardAd;
  /// A primary interstitial request was sent since the last interstitial was shown.
  bool _isRequestSend = false;
  std::function<void()> _interstitialCallBack;
  std::function<void()> _rewardAdCallBack;
  /// A primary rewarded load is in flight.
  bool _isRewardRequestAlreadySend = false;

  /// Launch-advert alternation over the store: 1 none due, 2 due (default 1).
  static int SplashInterstitialShowCount();
  static void SetSplashInterstitialShowCount(int value);
  /// Reads the count, stores 2, and says whether the count read was 2.
  bool IsSplashAdShowTime();

  /// Makes sure a primary interstitial is loaded or on its way (isSplash: the splash unit).
  void RequestAndLoadInterstitialAd(bool isSplash);
  /// Shows an interstitial if either network has one ready; callBack runs when
  /// it closes, or at once when none can be shown.
  void ShowInterstitialAd(const std::string& type, std::function<void()> callBack);
  /// Shows a rewarded video, loading it first if needed; callBack runs once, only if the reward is earned.
  void RequestAndLoadRewardedAd(std::function<void()> callBack);
  /// (Re)creates and loads the bottom banner.
  void RequestBannerAd();

  // Called back by the networks (and by name after their short delays).
  void Interstitial_OnAdLoaded();
  void Interstitial_OnAdClosed();
  void Interstitial_Close();
  /// The interstitial `ad` (the primary's advert, or the secondary manager) could not be shown, or
  /// went away without a close: if it is the one being shown, its action is dropped.
  void Interstitial_ShowFailed(const void* ad);
  void LoadHomeScreen();
  void HandleRewardedAdLoaded();
  void HandleRewardAdFailedToLoad();
  void ShowRewardedAd();
  void HandleUserEarnedReward();
  void Give_Reward();
  void HandleRewardedAdClosed();
  /// The rewarded video being shown failed or went away unwatched: nothing is paid.
  void HandleRewardedAdFailedToShow();
  platform::ads::AdRequest CreateAdRequest() const;

  /// A primary rewarded video is on screen: shown, and its close has not come yet.
  /// Rewards earned from it are paid while it still covers the game.
  bool RewardedAdOnScreen() const { return rewardedOnScreen_; }

  /// The loader panel (GameManager::adLoader) is showing.
  static bool LoaderShowing();
  static void ShowLoader(bool show);

  // Own creation step: app-wide frame rate and single touch, ids, SDK start.
  void Awake() override;
  void Start() override;
  void OnApplicationQuit() override;
  const engine::MethodTable* Methods() const override;
  std::string_view TypeName() const override { return "AdsManager"; }

 private:
  engine::Routine SplashRoutine();
  /// A video may come up now: no level is in play other than the one that asked for it.
  bool RewardRequesterInFront() const;
  /// Subscribes to a rewarded video's close and failure.
  void WatchRewarded(platform::ads::RewardedAd& ad);
  std::string keyword_;
  bool rewardedOnScreen_ = false;
  // The full-screen advert being shown (null: none); its events count only while it is.
  const void* interstitialShowing_ = nullptr;
  const void* rewardShowing_ = nullptr;
  // What the player saw when the rewarded request was made, and that request's load.
  engine::Ref<engine::Node> rewardRequester_;
  int rewardLoad_ = 0;
};

}  // namespace game
