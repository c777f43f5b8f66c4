/*
 * Lets an animation start the gift-box fill by name and passes the call to whichever of the two
 * level-complete popups is active.
 */
#include "game/flow/GeneralAnimation.h"

#include "game/flow/GameManager.h"
#include "game/flow/LevelCompletePopUp.h"
#include "game/flow/LevelCompleteUnBoxPopUp.h"
#include "game/play/GamePlayScreen.h"

namespace game {

const engine::MethodTable* GeneralAnimation::Methods() const {
  static const engine::MethodTable t{DROVIX_METHOD(GeneralAnimation, Fill_Gift_Box)};
  return &t;
}

void GeneralAnimation::Fill_Gift_Box() {
  if (!GamePlayScreen::IsLevelComplete) return;
  auto* gm = GameManager::Inst();
  // Blocks input during the fill; LevelCompletePopUp lifts the panel 1.5 s after its own Start, or
  // when destroyed.
  if (gm) gm->Show_NoClick_Panel(true);
  if (GameManager::ActivePopup == Popups::LevelComplete) {
    if (auto* p = LevelCompletePopUp::Inst()) p->Do_Fill_Image_Anim();
  } else if (GameManager::ActivePopup == Popups::LevelUnBox) {
    if (auto* p = LevelCompleteUnBoxPopUp::Inst()) p->Do_Fill_Image_Anim();
  }
}

}  // namespace game
