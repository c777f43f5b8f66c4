#pragma once
// The advert flow the rest of the game calls. Until the ad networks are wired
// in, this stands in for them: a rewarded request is granted or refused as
// the run chooses (tests, --watch-ads), and interstitials have nothing to show.
#include <functional>
#include <string>

#include "game/flow/SingletonComponent.h"

namespace game {

class AdsManager final : public SingletonComponent<AdsManager> {
 public:
  enum class RewardPolicy { Grant, Refuse };
  /// What the next rewarded requests do.
  static inline RewardPolicy rewardPolicy = RewardPolicy::Grant;
  /// Rewarded requests seen (for tests).
  static inline int rewardedRequests = 0;

  /// Shows a rewarded video; callBack runs once, only if the reward is earned.
  void RequestAndLoadRewardedAd(std::function<void()> callBack);
  void RequestAndLoadInterstitialAd(bool isSplash);
  /// Runs callBack when the advert closes, or at once when none can be shown.
  void ShowInterstitialAd(const std::string& type, std::function<void()> callBack);
  void RequestBannerAd();
  void Give_Reward();

  // Own creation step: app-wide frame rate and single touch.
  void Awake() override;
  const engine::MethodTable* Methods() const override;
  std::string_view TypeName() const override { return "AdsManager"; }

 private:
  std::function<void()> _rewardAdCallBack;
};

}  // namespace game
