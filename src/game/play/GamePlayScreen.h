#pragma once
// The in-level screen: starts construction, shows the title, moves, coins and
// progress, runs the hints, and removes every level object when it goes.
#include <map>
#include <vector>

#include "engine/Templates.h"
#include "engine/Visual.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/flow/SingletonComponent.h"

namespace game {

class GamePlayScreen final : public SingletonComponent<GamePlayScreen> {
 public:
  GamePlayScreen();

  engine::Ref<engine::Text> levelTxt, movesTxt, bonusTitle, coinAmount;
  // Level-scoped flags; every new screen starts them false.
  static inline bool IsLevelComplete = false;
  static inline bool IsTutorialShow = false;
  static inline bool IsOutOfBasket = false;
  static inline bool IsComplete = false;
  engine::TemplateRef handObj;
  engine::Ref<engine::Node> hintCoin, adView, hintBtn, retryBtn, basicTitle, bonusTitleO, levelLoadingScreen;
  engine::Ref<engine::ParticleSystem> left, right;
  /// Hint table: pin id -> the hand's path in level units; smallest key first.
  std::map<int, std::vector<engine::Vec3>> Point;
  engine::Ref<engine::Animator> hintAnimation;
  engine::Ref<engine::Text> levelProgressText;
  /// Where the basket puts levelProgressText (canvas units): the height of its
  /// centre, and the range its centre's x keeps to. A negative height: 6 world
  /// units under the basket.
  float progressRowY = -1, progressMinX = 0, progressMaxX = engine::kCanvasWidth;
  int LevelProgress = 0;

  void On_Home_Btn_Click();
  void On_Retry_Btn_Click();
  void On_Coin_Add_Click();
  void On_Hint_Btn_Click(engine::Button* btn);
  void Get_Ad_Reward();
  void Is_Show_Tutorial();
  void StartHintAnimation();
  void Show_Coin_Amount();
  void Set_Particle_On();
  /// Whether the pins and the basket may fall asleep when still, and the balls
  /// on them with them: off while a level is played (sleep would change how
  /// its balls settle, and its proofs with them), on once its outcome is shown.
  static void LetTheLevelRest(bool rest);

  void Start() override;
  void OnDestroy() override;
  const engine::MethodTable* Methods() const override;
  std::string_view TypeName() const override { return "GamePlayScreen"; }
};

}  // namespace game
