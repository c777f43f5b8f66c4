#pragma once
// After a won challenge level: pays the challenge reward, offers to double it
// through a rewarded advert, counts the challenge as won and leads on.
#include <array>
#include <string>
#include <vector>

#include "engine/ui/Widgets.h"
#include "game/flow/LeaveOnce.h"
#include "game/flow/SingletonComponent.h"

namespace game {

class ChallengeLevelComplete final : public SingletonComponent<ChallengeLevelComplete> {
 public:
  engine::Ref<engine::Node> coinPos;     // the popup's coin counter: showers fly there
  engine::Ref<engine::Node> rewardCoin;  // where the shower starts
  engine::Ref<engine::Text> coinAmount, title, rewardAmountTxt, doubleRewardText;
  engine::Ref<engine::Node> doubleRewardBtn;
  std::vector<std::string> levelCompleteEmoji;  // sprite keys; one is shown
  engine::Ref<engine::Image> emojiImg;
  std::array<std::string, 5> titles;
  /// Begun once the popup leads on: later presses do nothing.
  LeaveOnce leaving_;

  ChallengeLevelComplete();
  void On_Home_Btn_Click();
  void On_Next_Btn_Click();
  void On_Double_Reward_Btn_Click();
  /// Stores the doubled reward at once; shows it once the advert is gone.
  void Get_Double_Reward();
  /// The doubled reward arriving: label, shower, toast, the counter counting up.
  void Show_Double_Reward();
  /// Makes the buttons usable (scheduled 2 s after the first frame).
  void Non_ClickPanel();
  engine::Routine Play_Next_Game();

  // Own creation step: never registered, Inst() searches.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const engine::MethodTable* Methods() const override;
  std::string_view TypeName() const override { return "ChallengeLevelComplete"; }
};

}  // namespace game
