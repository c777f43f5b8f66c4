#include "game/popups/ScreenCounterCover.h"

#include "engine/Node.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/flow/StartScreens.h"
#include "game/play/GamePlayScreen.h"

namespace game {

namespace {
const engine::Node* ScreenCounter() {
  const engine::Text* text = nullptr;
  if (GameManager::ActiveScreen == Screens::HomeScreen) {
    if (auto* home = HomeScreen::Inst()) text = home->coinTxt.get();
  } else if (GameManager::ActiveScreen == Screens::GameScreen) {
    if (auto* game = GamePlayScreen::Inst()) text = game->coinAmount.get();
  }
  return text ? text->node()->parent() : nullptr;
}
}  // namespace

void ScreenCounterCover::Start() {
  const engine::Node* under = ScreenCounter();
  auto* from = under ? under->GetComponent<engine::RectTransform>() : nullptr;
  auto* to = node()->GetComponent<engine::RectTransform>();
  if (!from || !to) return;
  // Both hang from full-screen roots: the same anchors give the same place.
  to->anchorMin = from->anchorMin;
  to->anchorMax = from->anchorMax;
  to->pivot = from->pivot;
  to->anchoredPosition = from->anchoredPosition;
}

}  // namespace game

namespace game {

void ScreenCounterCover::Update() {
  const engine::Node* under = ScreenCounter();
  auto* from = under ? under->GetComponent<engine::RectTransform>() : nullptr;
  auto* to = node()->GetComponent<engine::RectTransform>();
  if (from && to && to->Size().x < from->Size().x) to->SetWidth(from->Size().x);
}

}  // namespace game
