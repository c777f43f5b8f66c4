#pragma once
// The two ad network SDKs, as far as the game uses them, and nothing wider.
//
// They live in the platform layer beside the store and reachability because an
// SDK is a service of the device, not game code: a phone build wraps the
// vendors' SDKs behind these interfaces, the desktop and tests plug in the
// simulated networks (SimulatedAds.h). Every callback reaches the game on the
// main thread from AdNetworks::Pump (AdNetworks.h), never from inside the call
// that asked for it; the game may therefore show panels and toasts in any handler.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ads {

// ------------------------------------------------------------ primary network

struct AdError {
  int code = 0;
  std::string message;
};

/// An ad request; the game sends exactly one keyword with every request.
struct AdRequest {
  std::vector<std::string> keywords;
};

/// Banner size in density-independent points; width FullWidth is the screen's width.
struct AdSize {
  static constexpr int FullWidth = -1;
  int width = 320;
  int height = 50;
};

enum class AdPosition { Bottom };

/// The primary network's published test units: they always fill with test adverts.
namespace test_units {
inline constexpr const char* kBanner = "test/primary/banner";
inline constexpr const char* kRewarded = "test/primary/rewarded";
inline constexpr const char* kInterstitial = "test/primary/interstitial";
inline bool IsTestUnit(const std::string& unit) { return unit.rfind("test/", 0) == 0; }
}  // namespace test_units

/// A banner view; it shows itself once loaded and stays until destroyed.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  /// Removes the banner from the screen; no event follows.
  virtual void Destroy() = 0;
  std::function<void()> OnBannerAdLoaded;
  std::function<void(const AdError&)> OnBannerAdLoadFailed;
};

/// A loaded full-screen advert; it can be shown once.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  /// True until it has been shown (or destroyed).
  virtual bool CanShowAd() const = 0;
  virtual void Destroy() = 0;
  /// The advert's full-screen content went away (closed by the player).
  std::function<void()> OnAdFullScreenContentClosed;
  /// The advert could not be shown, or went away without a close (the connection dropped).
  std::function<void(const AdError&)> OnAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

struct Reward {
  std::string type;
  double amount = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  /// onEarned runs when the player has watched enough to earn the reward.
  virtual void Show(std::function<void(const Reward&)> onEarned) = 0;
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, const AdError* error)>;

class PrimaryAdsSdk {
 public:
  virtual ~PrimaryAdsSdk() = default;
  virtual void Initialize(std::function<void()> onComplete) = 0;
  /// iOS: pause the app while a full-screen advert covers it.
  virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
  /// The anchored adaptive size for the current orientation at a width (or FullWidth).
  virtual AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) = 0;
  virtual std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  /// The callback gets the ad, or null and an error.
  virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                LoadCallback<InterstitialAd> done) = 0;
  virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request, LoadCallback<RewardedAd> done) = 0;
};

// ---------------------------------------------------------- secondary network

enum class InitializationError { INTERNAL_ERROR, INVALID_ARGUMENT, AD_BLOCKER_DETECTED };
enum class LoadError { INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT };
enum class ShowError {
  NOT_INITIALIZED,
  NOT_READY,
  VIDEO_PLAYER_ERROR,
  INVALID_ARGUMENT,
  NO_CONNECTION,
  ALREADY_SHOWING,
  INTERNAL_ERROR,
  TIMEOUT
};
enum class ShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };
enum class BannerPosition { BOTTOM_CENTER };

const char* Name(InitializationError e);
const char* Name(LoadError e);
const char* Name(ShowError e);
const char* Name(ShowCompletionState s);

class InitializationListener {
 public:
  virtual ~InitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
 public:
  virtual ~LoadListener() = default;
  virtual void OnAdLoaded(const std::string& placementId) = 0;
  virtual void OnAdFailedToLoad(const std::string& placementId, LoadError error, const std::string& message) = 0;
};

class ShowListener {
 public:
  virtual ~ShowListener() = default;
  virtual void OnShowFailure(const std::string& placementId, ShowError error, const std::string& message) = 0;
  virtual void OnShowStart(const std::string& placementId) = 0;
  virtual void OnShowClick(const std::string& placementId) = 0;
  virtual void OnShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

/// Listeners are held weakly: one that is gone when its event is due gets nothing.
class SecondaryAdsSdk {
 public:
  virtual ~SecondaryAdsSdk() = default;
  virtual void Initialize(const std::string& gameId, bool testMode,
                          std::shared_ptr<InitializationListener> listener) = 0;
  virtual void SetBannerPosition(BannerPosition position) = 0;
  virtual void LoadBanner(const std::string& placementId, std::function<void()> onLoaded,
                          std::function<void(const std::string& message)> onError) = 0;
  virtual bool IsBannerLoaded() const = 0;
  virtual void ShowBanner(const std::string& placementId) = 0;
  /// Takes the banner off the screen without destroying it.
  virtual void HideBanner() = 0;
  virtual void Load(const std::string& placementId, std::shared_ptr<LoadListener> listener) = 0;
  virtual void Show(const std::string& placementId, std::shared_ptr<ShowListener> listener) = 0;
};

}  // namespace platform::ads
