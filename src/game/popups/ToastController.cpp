/*
 * Ends a toast by destroying its node, first clearing the manager's reference if it still points
 * here, so a newer toast stays registered.
 */
#include "game/popups/ToastController.h"

#include "engine/World.h"
#include "game/flow/GameManager.h"

namespace game {

void ToastController::ToastDisable() {
  if (auto* gm = GameManager::Inst(); gm && gm->ToastRef == node()) gm->ToastRef = nullptr;
  world()->Destroy(node());
}

const engine::MethodTable* ToastController::Methods() const {
  static const engine::MethodTable t{DROVIX_METHOD(ToastController, ToastDisable)};
  return &t;
}

}  // namespace game
