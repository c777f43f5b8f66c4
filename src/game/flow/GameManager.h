#pragma once
// The spine of the game: which screen is shown, which popup is open, the play
// mode, the back key, level outcomes and the small shared services (toasts,
// input blockers, coin-label sizing, the rate-us rule).
#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Templates.h"
#include "engine/ui/Widgets.h"
#include "game/flow/Navigation.h"
#include "game/flow/SingletonComponent.h"

namespace game {

class GameManager final : public SingletonComponent<GameManager> {
 public:
  // ---- Class-wide navigation state ----
  static inline int currentDayPlayedLevelCount = 0;
  static inline int stickMovesCount = 0;
  static inline int levelCompleteReward = 5;
  static inline int challengeLevelInterval = 4;
  /// Starts as HomeScreen although nothing is shown, so the first LaunchScreen request goes through.
  static inline Screens ActiveScreen = Screens::HomeScreen;
  static inline engine::Ref<engine::Node> ActiveScreenObj;
  static inline Popups ActivePopup = Popups::Null;
  static inline engine::Ref<engine::Node> ActivePopUpObj;
  static inline CurrentModes CurrentMode = CurrentModes::Basic;
  /// Told the name of each outcome call as it runs (the simulator stops on it).
  static inline std::function<void(std::string_view call)> OnOutcome;
  /// Back to the values of a fresh start (a new scene is being built).
  static void ResetStatics();

  // ---- Scene values ----
  int challengeCompleteReward = 150;
  engine::Ref<engine::Node> topLeft, bottomRight;  // corners of the play area
  engine::Ref<engine::Node> grid;                  // parent of the level's objects
  std::vector<engine::Ref<engine::Node>> allObjectsGrid;
  engine::Ref<engine::Node> adLoader;
  engine::Ref<engine::Node> noClickPanel;       // blocks the whole UI and the back key
  engine::Ref<engine::Node> worldNoClickPanel;  // keeps touches from the pins
  engine::Ref<engine::Node> screenParent;
  engine::Ref<engine::Node> popUpParent;
  engine::Ref<engine::Node> canvas;
  engine::Ref<engine::Camera> mainCam;
  engine::TemplateRef gamePlay;
  engine::Ref<engine::Node> homeScreen, lunchScreen;
  engine::TemplateRef setting, exit, rateUs, shop, challengeLevel, levelComp, levelCompUnBox, levelFailed,
      challengeLvlComp, moreGames, dailyReward;
  engine::TemplateRef toast;
  engine::Ref<engine::Node> ToastRef;
  engine::TemplateRef bombExplosion, ballExp;
  int colorIndex = 0;
  std::vector<engine::Color> bgColor;
  engine::TemplateRef coinPrefab;
  engine::Ref<engine::Node> coinMiddlePos;

  // ---- Operations ----
  void Show_Screen(Screens screen);
  void Show_Popup(Popups popup, bool isShow);
  void HidePopUp(engine::Node* popup);
  bool Is_Network_Connected();
  void Show_NoClick_Panel(bool show);
  void Show_NoClick_World_Panel(bool show);
  void Make_Toast(const std::string& text);
  void Show_Rate_Popup();
  void Rate_Link_Open();
  /// Replaces the gameplay screen by a fresh one (restart); run it on the game manager.
  engine::Routine Play_Next_Game();
  /// The coin shower from a canvas point; run it on the game manager so it outlives the popup.
  engine::Routine GenerateCoins(engine::Vec3 pos);
  /// Sizes a coin label's background pill (the text's parent) to the text.
  void Set_Text(engine::Text* text, float padding, float maxWidth);
  void Show_DailyReward_PopUp();
  void Is_Level_Complete();
  void Is_Complete_ChallengeLvl();
  void Is_LevelFailed();
  void All_Ball_In_Basket();
  void SetBackgroundColor();

  /// The template a popup value opens (empty for Null).
  const engine::TemplateRef& PopupTemplate(Popups popup) const;

  // Own creation step: the base step does not run, so Inst() searches for it.
  void Awake() override;
  void Update() override;
  const engine::MethodTable* Methods() const override;
  std::string_view TypeName() const override { return "GameManager"; }
};

}  // namespace game
