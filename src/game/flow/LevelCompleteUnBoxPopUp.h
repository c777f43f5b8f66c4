#pragma once
// After every fifth won basic level: the gift box fills up, and only a
// rewarded advert opens it and pays the level's reward.
#include "engine/ui/Animator.h"
#include "engine/ui/Widgets.h"
#include "game/flow/LeaveOnce.h"
#include "game/flow/SingletonComponent.h"

namespace game {

class LevelCompleteUnBoxPopUp final : public SingletonComponent<LevelCompleteUnBoxPopUp> {
 public:
  engine::Ref<engine::Node> coinPos;     // the popup's coin counter: showers fly there
  engine::Ref<engine::Node> rewardCoin;  // where the shower starts
  engine::Ref<engine::Node> rewardItem;  // shown once the box is full
  engine::Ref<engine::Text> levelTxt, title, rewardAmountTxt, coinAmount;
  engine::Ref<engine::Image> giftBox;
  engine::Ref<engine::Animator> myAnimator;  // trigger "Fill" plays the unboxing
  int _myReward = 0;
  bool _rewardStored = false;  // the box's coins are in MyCoin
  /// Begun once the popup leads on: later presses do nothing.
  LeaveOnce leaving_;

  void Do_Fill_Image_Anim();
  void On_Home_Btn_Click();
  void On_Next_Btn_Click();
  void On_UnBlock_Box_Click();
  /// The unboxing advert paid: stores the coins at once, opens the box once the advert is gone.
  void UnBox_Reward_Claim();
  /// Makes the buttons usable (scheduled 2 s after the first frame).
  void Non_ClickPanel();
  /// End of the fill: the reward is shown.
  void Complete();
  /// Called by the unboxing animation, 0.7 s in: the box's coins arriving: the shower and the counter counting up.
  void Give_Coin();
  /// Adds the box's coins to MyCoin, once per popup.
  void Store_Box_Reward();
  engine::Routine Play_Next_Game();

  // Own creation step: never registered, Inst() searches.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const engine::MethodTable* Methods() const override;
  std::string_view TypeName() const override { return "LevelCompleteUnBoxPopUp"; }
};

}  // namespace game
