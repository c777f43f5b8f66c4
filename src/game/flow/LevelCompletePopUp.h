#pragma once
// After a won basic level that is not a fifth one: pays the reward at once,
// offers to double it through a rewarded advert, fills the gift box a fifth
// and leads to the next level, a challenge, or home.
#include "engine/Tween.h"
#include "engine/ui/Widgets.h"
#include "game/flow/LeaveOnce.h"
#include "game/flow/SingletonComponent.h"

namespace game {

class LevelCompletePopUp final : public SingletonComponent<LevelCompletePopUp> {
 public:
  engine::Ref<engine::Node> coinPos;  // the popup's coin counter: showers fly there
  engine::Ref<engine::Image> giftBox;
  engine::Ref<engine::Text> coinAmount, title, levelTxt, rewardAmountTxt, doubleRewardText, nextBtnText;
  engine::Ref<engine::Node> coinReward;  // where the doubled reward's shower starts
  engine::Ref<engine::Node> doubleRewardBtn;
  int _myReward = 0;
  /// Begun once the popup leads on: later presses do nothing.
  LeaveOnce leaving_;

  void Do_Fill_Image_Anim();
  void On_Home_Btn_Click();
  void On_Next_Btn_Click();
  void On_Double_Reward_Btn_Click();
  /// Makes the buttons usable (scheduled 1.5 s after the first frame).
  void Non_ClickPanel();
  /// Stores the doubled reward at once; shows it once the advert is gone.
  void Get_Double_Reward();
  /// The doubled reward arriving: label, coin shower, the counter counting up.
  void Show_Double_Reward();
  engine::Routine Play_Next_Game();

  // Own creation step: never registered, Inst() searches.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const engine::MethodTable* Methods() const override;
  std::string_view TypeName() const override { return "LevelCompletePopUp"; }
};

/// The next button's continuation shared by both level-complete popups: the
/// next basic level, or the challenge after every fourth level.
/// Does nothing once `leaving` has begun; the continuation begins it.
void ContinueAfterLevel(engine::Component& popup, LeaveOnce& leaving, std::function<engine::Routine()> playNext);
/// Tweens a gift box's fill to the share of the five-level cycle now reached.
engine::Tween FillGiftBox(engine::Image& giftBox);

}  // namespace game
