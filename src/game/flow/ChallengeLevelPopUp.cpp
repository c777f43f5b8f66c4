/*
 * Clears the finished level, holds the announcement, then opens the challenge and hides itself,
 * blocking world input from the start.
 */
#include "game/flow/ChallengeLevelPopUp.h"

#include "engine/World.h"
#include "game/flow/GameManager.h"

namespace game {

void ChallengeLevelPopUp::Start() { StartCoroutine(Announce()); }

engine::Routine ChallengeLevelPopUp::Announce() {
  if (auto* gm = GameManager::Inst()) gm->Show_NoClick_World_Panel(true);
  if (engine::Node* screen = GameManager::ActiveScreenObj.get()) world()->Destroy(screen);
  co_await engine::WaitSeconds{kAnnounceSeconds};
  // Set before Show_Screen, so the mode is already Challenge when the level opens.
  GameManager::CurrentMode = CurrentModes::Challenge;
  GameManager::ActiveScreen = Screens::HomeScreen;
  auto* gm = GameManager::Inst();
  if (!gm) co_return;
  gm->Show_Screen(Screens::GameScreen);
  gm->HidePopUp(node());
}

}  // namespace game
