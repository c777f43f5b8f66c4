#pragma once
// Simulated primary and secondary ad networks behind the SDK interfaces. They
// behave as real ones do as far as the game can tell: loads answer after a
// latency with an advert, no fill or an error; shows fail, or put a test
// advert up (through the AdPresenter) that is watched to the end or closed
// early. What happens comes from an AdScript, drawn from the seed, so a run
// repeats exactly. Time is the frame loop's: Pump(dt) moves it on.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdScript.h"

namespace platform::ads {

/// Where a simulated banner's OPEN leads: a reserved documentation domain, so
/// a press in the window opens a page that never reaches a real advertiser.
inline constexpr const char* kTestBannerAdvertiser = "https://advertiser.example/drovix-test-banner";

class SimulatedAds final : public AdNetworks {
 public:
  SimulatedAds(AdScript script, std::uint64_t seed);
  ~SimulatedAds() override;
  SimulatedAds(const SimulatedAds&) = delete;
  SimulatedAds& operator=(const SimulatedAds&) = delete;

  PrimaryAdsSdk& primary() override;
  SecondaryAdsSdk& secondary() override;
  void Pump(double dt) override;
  void SetPresenter(std::weak_ptr<AdPresenter> presenter) override;

  /// Someone is at the screen: full-screen adverts stay up until the player
  /// closes them (the window, autoplay --watch-ads). Otherwise the script's
  /// view outcome closes them.
  void SetPlayerPresent(bool present);
  bool offline() const;

  // ---- For tests ----
  /// The outcome of the next load of a network's format, ahead of the script.
  void PushNext(Network n, Format f, Outcome o);
  enum class RewardedNext { Earned, Refused, Unavailable };
  /// How the next rewarded request ends: Earned (watched to the end), Refused
  /// (closed early), Unavailable (no fill on the primary, and nothing the
  /// secondary can show).
  void NextRewarded(RewardedNext what);
  /// Loads asked for and full-screen shows asked for, per network and format.
  int Loads(Network n, Format f) const;
  int Shows(Network n, Format f) const;
  /// A full-screen advert is up.
  bool fullScreenUp() const;
  /// The network whose banner is on screen ("Primary", "Secondary" or "").
  std::string bannerOnScreen() const;
  bool pauseOnBackground() const;
  bool secondaryTestMode() const;
  /// Callbacks waiting for a later Pump.
  std::size_t pending() const override;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

/// Puts networks into platform::Get().ads for its lifetime (and, when asked,
/// makes reachability report no internet); the previous ones come back after.
class ScopedAdNetworks {
 public:
  explicit ScopedAdNetworks(AdNetworks* networks, bool offline = false);
  ~ScopedAdNetworks();
  ScopedAdNetworks(const ScopedAdNetworks&) = delete;
  ScopedAdNetworks& operator=(const ScopedAdNetworks&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace platform::ads
