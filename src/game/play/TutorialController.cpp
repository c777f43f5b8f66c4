/*
 * Moves the node endlessly between two stored points; Place must run before Start, which reads
 * both ends to launch the tween.
 */
#include "game/play/TutorialController.h"

#include "engine/Tween.h"
#include "game/play/DecorRate.h"
#include "game/flow/GameManager.h"

namespace game {

void TutorialController::Awake() {
  if (auto* gm = GameManager::Inst()) gm->allObjectsGrid.emplace_back(node());
}

void TutorialController::Place(int id, const engine::Vec3& start, const engine::Vec3& end) {
  ID = id;
  // The incoming z is dropped: a start of (1, 2, 9) is stored as (1, 2, -5).
  StartPos = {start.x, start.y, -5};
  EndPos = {end.x, end.y, -5};
  node()->SetLocalPosition(StartPos);
}

void TutorialController::Start() {
  node()->SetLocalPosition(StartPos);
  engine::tween::LocalMove(*node(), EndPos, 2.0f).SetEase(engine::Ease::Linear).SetLoops(-1).SetStepRate(kDecorPosesPerSecond);
}

}  // namespace game
