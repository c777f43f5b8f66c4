#pragma once
// The coin shop: the balance, and 200 coins for watching a rewarded advert.
#include "engine/ui/Widgets.h"
#include "game/flow/SingletonComponent.h"

namespace game {

class ShopPopUp final : public SingletonComponent<ShopPopUp> {
 public:
  engine::Ref<engine::Text> myTotalCoin;

  /// Coins paid for one rewarded advert.
  static constexpr int kAdReward = 200;

  /// Asks for a rewarded advert; Get_Reward_Watch_Ads runs only if it is earned.
  void On_WatchAd_Click();
  /// Pays the reward: toast, coins, this popup's and the active screen's counters.
  void Get_Reward_Watch_Ads();
  void On_Close_PopUp();

  // Own creation step (so it is never registered); it has nothing to set up.
  void Awake() override {}
  /// Shows the balance; on the gameplay screen raises the scene blocker.
  void Start() override;
  /// Shows an interstitial if one is loaded; on the gameplay screen lowers the scene blocker.
  void OnDestroy() override;
  std::string_view TypeName() const override { return "ShopPopUp"; }

 private:
  // The reward without this popup: an advert earned after the popup went is still paid.
  static void PayReward(ShopPopUp* shop);
};

}  // namespace game
