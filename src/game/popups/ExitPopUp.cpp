/*
 * Ends the game on yes, telling the world to quit before calling the platform's quit hook if one
 * is set; no merely hides the popup.
 */
#include "game/popups/ExitPopUp.h"

#include "engine/World.h"
#include "game/flow/GameManager.h"
#include "platform/Services.h"

namespace game {

void ExitPopUp::On_Yes_Button_Click() {
  if (auto* w = world()) w->Quit();
  if (auto& quit = platform::Get().quit) quit();
}

void ExitPopUp::On_No_Button_Click() { CloseThisPopup(); }

void ExitPopUp::CloseThisPopup() {
  if (auto* gm = GameManager::Inst()) gm->HidePopUp(node());
}

}  // namespace game
