/*
 * Pulses the retry button when a level has come to rest undecided after a pin was pulled. Each
 * Update first rules out a level that is not ready or already decided, then compares balls and
 * bombs with a stored snapshot. Movement or an outcome stops the pulse and restarts the rest time.
 */
#include "game/play/RetryNudge.h"

#include <cmath>

#include "engine/Node.h"
#include "engine/World.h"
#include "game/flow/GameManager.h"
#include "game/level/GridManager.h"
#include "game/play/DecorRate.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/GemController.h"
#include "game/play/Hazards.h"
#include "game/play/LossReason.h"
#include "game/play/StickController.h"

namespace game {

namespace {

// Won, lost (or about to be), or covered by a level-end popup.
bool LevelDecided() {
  if (GamePlayScreen::IsComplete || GamePlayScreen::IsLevelComplete || GamePlayScreen::IsOutOfBasket) return true;
  // A loss is recorded a second or more before its popup is called for, so this covers the gap.
  if (CurrentLoss() != LossReason::None) return true;
  switch (GameManager::ActivePopup) {
    case Popups::LevelComplete:
    case Popups::LevelUnBox:
    case Popups::LevelFailed:
    case Popups::ChallengeComp:
    case Popups::ChallengeLevel: return true;
    default: return false;
  }
}

}  // namespace

bool RetryNudge::SomethingMoved() {
  bool sliding = false;
  for (auto* pin : world()->FindObjectsOfType<StickController>())
    if (pin->_isStickMove) sliding = true;
  // Stays set from the first pull on; until then a still level is just waiting for the player.
  if (sliding) pulled_ = true;

  std::vector<float> now;
  if (auto* grid = GridManager::Inst())
    for (auto& g : grid->allBalls)
      if (auto* ball = g.get()) {
        engine::Vec3 p = ball->node()->position();
        now.insert(now.end(), {p.x, p.y});
      }
  for (auto* bomb : world()->FindObjectsOfType<BombController>()) {
    engine::Vec3 p = bomb->node()->position();
    // The growth flag is stored as a number so that a bomb starting to grow in place counts as
    // movement.
    now.insert(now.end(), {p.x, p.y, bomb->_isScaling ? 1.0f : 0.0f});
  }
  // Comparing sizes first catches destroyed or added objects and keeps the loop below within the
  // bounds of restAt_.
  bool moved = sliding || now.size() != restAt_.size();
  for (std::size_t i = 0; !moved && i < now.size(); ++i) moved = std::fabs(now[i] - restAt_[i]) >= kMoveEpsilon;
  // The snapshot is replaced only on movement, so a slow drift adds up against the old one until
  // it reaches kMoveEpsilon.
  if (moved) restAt_ = std::move(now);
  return moved;
}

void RetryNudge::Update() {
  engine::Node* button = retryBtn.get();
  auto* grid = GridManager::Inst();
  // A challenge hides the retry button; its rest decides the level anyway.
  if (!button || !button->activeInHierarchy() || !grid || !grid->levelReady || LevelDecided()) {
    StopPulse();
    still_ = 0;
    return;
  }
  // Has to run before the pulled_ check, because this call is what sets pulled_.
  if (SomethingMoved()) {
    StopPulse();
    still_ = 0;
    return;
  }
  if (!pulled_) return;
  still_ += world()->time().deltaTime;
  if (still_ >= kRestSeconds && !pulse_.IsActive()) StartPulse(*button);
}

void RetryNudge::StartPulse(engine::Node& button) {
  engine::Ref<engine::Node> ref(&button);
  // One period of a sine per loop: each run ends where the next begins.
  pulse_ = engine::tween::Value(button, 0, 1, 0.9f,
                                [ref](float t) {
                                  // The scale is 1 at both ends of a loop, 1.1 at t = 0.25 and 0.9
                                  // at t = 0.75.
                                  float s = 1.0f + 0.1f * std::sin(t * 6.2831853f);
                                  if (engine::Node* n = ref.get()) n->SetLocalScale({s, s, 1});
                                })
               .SetEase(engine::Ease::Linear)
               .SetLoops(-1)
               .SetStepRate(kDecorPosesPerSecond);
}

void RetryNudge::StopPulse() {
  if (!pulse_.IsActive()) return;
  pulse_.Kill();
  // The pulse may be killed at any size, so the scale is put back, and only after the kill so that
  // no later step overwrites it.
  if (engine::Node* n = retryBtn.get()) n->SetLocalScale({1, 1, 1});
}

}  // namespace game
