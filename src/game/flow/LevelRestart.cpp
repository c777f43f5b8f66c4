#include "game/flow/LevelRestart.h"

#include "engine/World.h"
#include "game/flow/GameManager.h"

namespace game {

engine::Routine ReplaceLevelThenClose(engine::Component& popup, CloseAfter close) {
  engine::Ref<engine::Component> self(&popup);
  if (engine::Node* screen = GameManager::ActiveScreenObj.get()) popup.world()->Destroy(screen);
  co_await engine::EndOfFrame{};
  // The old screen is gone: going "from home" to the game makes a fresh one.
  GameManager::ActiveScreen = Screens::HomeScreen;
  if (auto* gm = GameManager::Inst()) gm->Show_Screen(Screens::GameScreen);
  if (close == CloseAfter::NextFrame) co_await engine::EndOfFrame{};
  if (auto* gm = GameManager::Inst(); gm && self) gm->HidePopUp(self->node());
}

}  // namespace game
