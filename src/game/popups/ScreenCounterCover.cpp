/*
 * Start copies the placement of the active screen's coin counter onto this node and hides that
 * counter; OnDestroy shows it again through the reference kept in hidden_.
 */
#include "game/popups/ScreenCounterCover.h"

#include "engine/Node.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/flow/StartScreens.h"
#include "game/play/GamePlayScreen.h"

namespace game {

namespace {
// Returns the text's parent, so the whole counter is hidden and not just its number; null on any
// other screen.
engine::Node* ScreenCounter() {
  engine::Text* text = nullptr;
  if (GameManager::ActiveScreen == Screens::HomeScreen) {
    if (auto* home = HomeScreen::Inst()) text = home->coinTxt.get();
  } else if (GameManager::ActiveScreen == Screens::GameScreen) {
    if (auto* game = GamePlayScreen::Inst()) text = game->coinAmount.get();
  }
  return text ? text->node()->parent() : nullptr;
}
}  // namespace

void ScreenCounterCover::Start() {
  engine::Node* under = ScreenCounter();
  auto* from = under ? under->GetComponent<engine::RectTransform>() : nullptr;
  auto* to = node()->GetComponent<engine::RectTransform>();
  // A counter that is already hidden is not recorded, so a second cover over the same screen won't
  // show it again too early.
  if (!from || !to || !under->activeSelf()) return;
  // Both hang from full-screen roots: the same anchors give the same place.
  to->anchorMin = from->anchorMin;
  to->anchorMax = from->anchorMax;
  to->pivot = from->pivot;
  to->anchoredPosition = from->anchoredPosition;
  under->SetActive(false);
  hidden_ = under;
}

void ScreenCounterCover::OnDestroy() {
  if (engine::Node* under = hidden_.get()) under->SetActive(true);
}

}  // namespace game
