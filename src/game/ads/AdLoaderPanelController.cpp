#include "game/ads/AdLoaderPanelController.h"

#include "engine/Node.h"

namespace game {

const engine::MethodTable* AdLoaderPanelController::Methods() const {
  static const engine::MethodTable t{DROVIX_METHOD(AdLoaderPanelController, Disable_Panel)};
  return &t;
}

void AdLoaderPanelController::OnEnable() { Invoke("Disable_Panel", kLimitSeconds); }

// Hidden by the timer, the ad flow or the back key: the old timer must not
// cut short the next time the panel is up.
void AdLoaderPanelController::OnDisable() { CancelInvoke("Disable_Panel"); }

void AdLoaderPanelController::Disable_Panel() { node()->SetActive(false); }

}  // namespace game
