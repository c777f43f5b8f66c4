#pragma once
// The two SDKs as the platform hands them to the game, and their delivery to
// the main thread: the frame loop pumps them once a frame. The presenter is
// where simulated networks draw their test adverts; real SDKs draw their own.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdsSdk.h"

namespace platform::ads {

/// What a full-screen test advert looks like on screen; drawn by an AdPresenter.
struct AdViewInfo {
  std::string network;  // "Primary" or "Secondary"
  std::string format;   // "Interstitial" or "Rewarded"
  std::string unit;     // ad unit id or placement name
  bool rewarded = false;
  float closeAfter = 2;  // seconds before the close control can forfeit nothing
  bool testMode = true;
  /// How nobody-at-the-screen ends the view: watch to the end, or close early.
  enum class Viewer { Player, WatchToEnd, CloseEarly } viewer = Viewer::Player;
};

struct AdViewHandlers {
  std::function<void()> onRewardEarned;          // rewarded: the countdown ran out
  std::function<void(bool completed)> onClosed;  // completed: closed after closeAfter
  std::function<void()> onClicked;
};

/// Where the simulated networks draw. Real SDKs draw themselves and never use one.
class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  /// Puts a full-screen advert up; the handlers run (at most once each) as it goes.
  virtual void PresentFullScreen(const AdViewInfo& info, AdViewHandlers handlers) = 0;
  /// Takes the full-screen advert down without its close (the network lost it); no handler runs.
  virtual void DismissFullScreen() = 0;
  /// Shows (or replaces) the banner strip of a network; height in canvas units.
  /// advertiserUrl is where the banner's OPEN leads.
  virtual void ShowBanner(const std::string& network, const std::string& unit, float height,
                          const std::string& advertiserUrl) = 0;
  virtual void HideBanner(const std::string& network) = 0;
};

/// The two SDKs and their delivery to the main thread.
class AdNetworks {
 public:
  virtual ~AdNetworks() = default;
  virtual PrimaryAdsSdk& primary() = 0;
  virtual SecondaryAdsSdk& secondary() = 0;
  /// Delivers the callbacks that are due; the frame loop calls it once a frame
  /// with the frame's time. Callbacks queued meanwhile wait for the next call.
  virtual void Pump(double dt) = 0;
  /// Callbacks waiting for a later Pump (the frame loop keeps running for them).
  virtual std::size_t pending() const { return 0; }
  /// Where full-screen adverts and banners are drawn; held weakly, so a
  /// screen that goes away is simply no longer drawn on.
  virtual void SetPresenter(std::weak_ptr<AdPresenter> presenter) = 0;
};

}  // namespace platform::ads
