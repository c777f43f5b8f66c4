#pragma once
// The secondary ad network, the ad manager's fallback for all three formats.
// Only AdsManager calls it; its two wrappers are the SDK's load and show
// listeners for their placements and call back AdsManager when an
// interstitial or a rewarded video ends.
#include <memory>
#include <string>

#include "game/flow/SingletonComponent.h"
#include "platform/ads/AdsSdk.h"

namespace game {

class SecondaryInterstitialAd final : public platform::ads::LoadListener, public platform::ads::ShowListener {
 public:
  void Load_Ad();
  void Show_Ad();
  void OnAdLoaded(const std::string& placementId) override;
  void OnAdFailedToLoad(const std::string& placementId, platform::ads::LoadError error,
                        const std::string& message) override;
  void OnShowFailure(const std::string& placementId, platform::ads::ShowError error,
                     const std::string& message) override;
  void OnShowStart(const std::string&) override {}
  void OnShowClick(const std::string&) override {}
  void OnShowComplete(const std::string& placementId, platform::ads::ShowCompletionState state) override;

 private:
  std::weak_ptr<SecondaryInterstitialAd> self_;
  friend class SecondaryAdsManager;
};

class SecondaryRewardVideoAd final : public platform::ads::LoadListener, public platform::ads::ShowListener {
 public:
  void Load_Ad();
  void Show_Ad();
  void OnAdLoaded(const std::string& placementId) override;
  void OnAdFailedToLoad(const std::string& placementId, platform::ads::LoadError error,
                        const std::string& message) override;
  void OnShowFailure(const std::string& placementId, platform::ads::ShowError error,
                     const std::string& message) override;
  void OnShowStart(const std::string&) override {}
  void OnShowClick(const std::string&) override {}
  void OnShowComplete(const std::string& placementId, platform::ads::ShowCompletionState state) override;

 private:
  std::weak_ptr<SecondaryRewardVideoAd> self_;
  friend class SecondaryAdsManager;
};

class SecondaryAdsManager final : public SingletonComponent<SecondaryAdsManager> {
 public:
  /// Game ids per platform (settings "secondaryAndroidGameID", "secondaryIOSGameID").
  std::string AndroidAppID, IOSAppID;
  static constexpr const char* AndroidBannerID = "Banner_Android";
  static constexpr const char* AndroidInterstitialID = "Interstitial_Android";
  static constexpr const char* AndroidRewardVideoID = "Rewarded_Android";
  static constexpr const char* IOSBannerID = "Banner_iOS";
  static constexpr const char* IOSInterstitialID = "Interstitial_iOS";
  static constexpr const char* IOSRewardVideoID = "Rewarded_iOS";
  /// The working game id and placements, chosen at start.
  std::string _appID, _bannerID, InterstitialID, RewardVideoID;
  std::shared_ptr<SecondaryInterstitialAd> _interstitialAd;
  std::shared_ptr<SecondaryRewardVideoAd> _rewardVideoAd;
  static inline bool IsSecondaryInterstitialLoad = false;
  static inline bool IsSecondaryRewardVideoLoad = false;

  SecondaryAdsManager();
  void InitializeSecondaryAds();
  void OnInitializationComplete();
  void OnInitializationFailed(platform::ads::InitializationError error, const std::string& message);
  void Load_Banner_Ad();
  /// The primary banner failed: show the secondary one if it is loaded, else load it.
  void ShowBannerAd();
  void HideBannerAd();
  void Load_Interstitial_Ad();
  void Show_Interstitial_Ad();
  void Load_Reward_Ad();
  void Show_Reward_Ad();

  void Start() override;
  std::string_view TypeName() const override { return "SecondaryAdsManager"; }

 private:
  std::shared_ptr<platform::ads::InitializationListener> initListener_;
};

}  // namespace game
