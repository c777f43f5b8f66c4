#include "game/popups/PopUpClickClose.h"

#include "engine/Node.h"
#include "game/audio/SoundManager.h"
#include "game/flow/GameManager.h"

namespace game {

void PopUpClickClose::OnPointerClick(const engine::PointerEventData& data) {
  // By name, as the scene authors it: only the backdrop carries the popup's name.
  if (!data.currentTarget || data.currentTarget->name() != node()->name()) return;
  if (auto* sound = SoundManager::Inst()) sound->Play("Click");
  if (auto* gm = GameManager::Inst()) gm->HidePopUp(node());
}

}  // namespace game
