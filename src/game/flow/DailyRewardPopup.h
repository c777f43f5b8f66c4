#pragma once
// The daily reward: 80-150 coins once a day, doubled by a rewarded advert.
#include "engine/ui/Widgets.h"
#include "game/flow/LeaveOnce.h"
#include "game/flow/SingletonComponent.h"

namespace game {

class DailyRewardPopup final : public SingletonComponent<DailyRewardPopup> {
 public:
  engine::Ref<engine::Text> headerCoin, rewardAmount;
  engine::Ref<engine::Node> doubleRewardBtn;  // hidden until the reward is claimed
  engine::Ref<engine::Node> coinPos;          // the popup's coin counter: showers fly there
  engine::Ref<engine::Node> startPos;         // where the showers start
  int _dailyReward = 0;
  /// Begun by the first claim: a second press pays nothing.
  LeaveOnce claimed_;

  void On_Claim_Btn_Click(engine::Node* button);
  void On_Double_Reward_Btn();
  void On_Close_Btn_Click();
  void Get_Double_Reward();

  void Start() override;
  std::string_view TypeName() const override { return "DailyRewardPopup"; }

 private:
  /// Stores the reward; its shower and count wait until no advert covers the popup.
  void Pay();
  void Show_Paid();
};

/// Whether the daily reward is due: the stored day of the year differs from
/// today's (so the turn of the year works too).
bool DailyRewardDue();

}  // namespace game
