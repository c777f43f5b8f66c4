#pragma once
#include "platform/ads/AdsSdk.h"

// The settings (assets/settings.json, docs/ads.md) the ad managers read, and
// the simulated primary network's published test units.
namespace game::ads_settings {

inline constexpr const char* kUseTestId = "adsUseTestId";  // "true" (default) or "false"
inline constexpr const char* kAndroidBanner = "adsAndroidBannerID";
inline constexpr const char* kAndroidRewarded = "adsAndroidRewardVideoID";
inline constexpr const char* kAndroidInterstitial = "adsAndroidInterstitialID";
inline constexpr const char* kAndroidSplash = "adsSplashAndroidInterstitialID";
inline constexpr const char* kIosBanner = "adsIosBannerID";
inline constexpr const char* kIosRewarded = "adsIosRewardVideoID";
inline constexpr const char* kIosInterstitial = "adsIosInterstitialID";
inline constexpr const char* kIosSplash = "adsSplashIOSInterstitialID";
inline constexpr const char* kKeyword = "adKeyword";
inline constexpr const char* kSecondaryAndroidGameId = "secondaryAndroidGameID";
inline constexpr const char* kSecondaryIosGameId = "secondaryIOSGameID";

// The primary network's test units (the splash uses the interstitial one).
inline constexpr const char* kTestBanner = platform::ads::test_units::kBanner;
inline constexpr const char* kTestRewarded = platform::ads::test_units::kRewarded;
inline constexpr const char* kTestInterstitial = platform::ads::test_units::kInterstitial;

}  // namespace game::ads_settings
