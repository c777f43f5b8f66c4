/*
 * Forwards both buttons to GameManager and does nothing when it has no instance.
 */
#include "game/popups/RateUsPopUp.h"

#include "game/flow/GameManager.h"

namespace game {

void RateUsPopUp::On_Sure_Btn_Click() {
  if (auto* gm = GameManager::Inst()) gm->Rate_Link_Open();
}

void RateUsPopUp::Close_PopUp() {
  if (auto* gm = GameManager::Inst()) gm->HidePopUp(node());
}

}  // namespace game
