#pragma once
// After a lost level (basic or challenge): retry the same level, go home, or
// take 100 coins per rewarded advert.
#include <string>
#include <vector>

#include "engine/ui/Widgets.h"
#include "game/flow/LeaveOnce.h"
#include "game/flow/SingletonComponent.h"

namespace game {

class LevelFailedPopUp final : public SingletonComponent<LevelFailedPopUp> {
 public:
  engine::Ref<engine::Node> coinPos;    // the popup's coin counter: showers fly there
  engine::Ref<engine::Text> levelNum, coinAmount;
  engine::Ref<engine::Text> lossReasonTxt;  // one line under the title: why the level was lost
  engine::Ref<engine::Node> coinReward;  // where the shower starts
  engine::Ref<engine::Node> rewardInstructionText;
  std::vector<std::string> levelFailedEmoji;  // sprite keys; one is shown
  engine::Ref<engine::Image> emojiImg;
  /// Begun once the popup leads on: later presses do nothing.
  LeaveOnce leaving_;

  void On_Home_Btn_Click();
  /// Retry.
  void On_Next_Btn_Click();
  void On_FreeReward_Btn_Click();
  /// Stores the 100 coins at once; shows them once the advert is gone.
  void Get_Level_Failed_Reward();
  /// The coins arriving: the shower and the counter counting up.
  void Show_Level_Failed_Reward();
  engine::Routine Play_Next_Game();

  // Own creation step: never registered, Inst() searches.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "LevelFailedPopUp"; }
};

/// Shows one sprite of `pictures`, drawn uniformly (nothing when the list is empty).
void ShowRandomPicture(engine::Image* image, const std::vector<std::string>& pictures);

}  // namespace game
