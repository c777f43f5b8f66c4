/*
 * Moves the basket and keeps the progress label under it. Set_My_Pos records the resting place
 * that both tweens measure from, so it has to run before the first bounce; Start schedules it
 * after half a second. A bounce dips the basket and then hands over to the settling tween, while a
 * bomb's throw gives it a physics body instead.
 */
#include "game/play/BasketController.h"

#include <algorithm>

#include "engine/Random.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/GemController.h"

namespace game {

// Start invokes Set_My_Pos by name, so a rename must reach this table and that string together.
const engine::MethodTable* BasketController::Methods() const {
  static const engine::MethodTable t{DROVIX_METHOD(BasketController, Set_My_Pos),
                                     DROVIX_METHOD(BasketController, Set_Basket_Default_Position)};
  return &t;
}

void BasketController::Set_My_Pos() {
  // Recorded before the early return, so the tweens have their base even when there is no label or
  // camera.
  MyPosition = node()->position();
  auto* collider = node()->GetComponent<engine::MeshCollider>();
  auto* gm = GameManager::Inst();
  auto* screen = GamePlayScreen::Inst();
  if (!collider || !gm || !gm->mainCam || !screen || !screen->levelProgressText) return;
  engine::Bounds b = collider->bounds();
  engine::Vec3 sp = gm->mainCam->WorldToScreenPoint({b.center().x, b.min.y - 6, 0});
  engine::Vec2 at = engine::ScreenToCanvas({sp.x, sp.y});
  // The screen's layout may give the label a row of its own (clear of the
  // banner and the hint button); it still stands under the basket there.
  if (screen->progressRowY >= 0) {
    at.y = screen->progressRowY;
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow: limits 100 and 80 give x = 100.
    at.x = std::clamp(at.x, screen->progressMinX, std::max(screen->progressMinX, screen->progressMaxX));
  }
  if (auto* rt = screen->levelProgressText->node()->GetComponent<engine::RectTransform>()) rt->SetCanvasPosition(at);
}

void BasketController::Bouncing_Basket() {
  // Stops a dip still under way, so that two tweens never pull at the node together. Targets come
  // from MyPosition, not the current place, so quick bounces do not add up: from y = 10 the basket
  // goes to 9, then settles at 9.5.
  _moveTween.Kill(false);
  _moveTween = engine::tween::Move(*node(), MyPosition - engine::Vec3{0, 1, 0}, 0.3f)
                   .SetEase(engine::Ease::Linear)
                   .OnComplete([self = engine::Ref<BasketController>(this)] {
                     if (auto* b = self.get()) b->Set_Basket_Default_Position();
                   });
}

void BasketController::Set_Basket_Default_Position() {
  _moveTween = engine::tween::Move(*node(), MyPosition - engine::Vec3{0, 0.5f, 0}, 0.3f).SetEase(engine::Ease::Linear);
}

void BasketController::Add_Force_UpWard(float forceZ) {
  auto& r = engine::SharedRandom();
  auto* rb = node()->GetComponent<engine::Rigidbody>();
  // The body also marks the basket as thrown: FinishLineController::Update stops judging resting
  // balls once it finds one.
  if (!rb) rb = node()->AddComponent<engine::Rigidbody>();
  if (auto* mesh = node()->GetComponent<engine::MeshCollider>()) mesh->convex = true;
  float ax = static_cast<float>(r.Range(-360, 360));
  float ay = static_cast<float>(r.Range(-360, 360));
  float az = static_cast<float>(r.Range(-360, 360));
  engine::tween::RotateWorldAdd(*node(), {ax, ay, az}, 2.0f);
  float x = PushComponent(-10, -5, -10, -5);
  rb->AddForce({x, 0, -forceZ}, engine::ForceMode::Force);
}

}  // namespace game
