#include "game/ads/AdsManager.h"

#include "game/flow/GameManager.h"
#include "platform/Log.h"

namespace game {

const engine::MethodTable* AdsManager::Methods() const {
  static const engine::MethodTable t{DROVIX_METHOD(AdsManager, Give_Reward)};
  return &t;
}

void AdsManager::Awake() {
  world()->time().targetFrameRate = 1000;
  world()->time().multiTouchEnabled = false;
}

void AdsManager::RequestAndLoadRewardedAd(std::function<void()> callBack) {
  ++rewardedRequests;
  _rewardAdCallBack = std::move(callBack);
  auto* gm = GameManager::Inst();
  if (rewardPolicy == RewardPolicy::Refuse) {
    _rewardAdCallBack = nullptr;
    platform::LogInfo("ADS", "rewarded advert not available");
    if (gm) gm->Make_Toast("Ad Not Available!");
    return;
  }
  // The reward arrives a moment after the advert closes, as from a network.
  Invoke("Give_Reward", 0.08f);
}

void AdsManager::Give_Reward() {
  auto cb = std::move(_rewardAdCallBack);
  _rewardAdCallBack = nullptr;
  if (cb) cb();
}

void AdsManager::RequestAndLoadInterstitialAd(bool) {}

void AdsManager::ShowInterstitialAd(const std::string&, std::function<void()> callBack) {
  if (callBack) callBack();
}

void AdsManager::RequestBannerAd() {}

}  // namespace game
