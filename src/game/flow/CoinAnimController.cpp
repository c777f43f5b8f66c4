/*
 * Flies one reward coin along a curve to the coin counter of the open popup, then destroys it.
 * Start moves the coin under the main canvas and fixes the three points of its path. Move_Anim can
 * scatter it a little, and once StartMoving is set, Update takes over the position. All points are
 * in canvas coordinates.
 */
#include "game/flow/CoinAnimController.h"

#include <algorithm>

#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/ChallengeLevelComplete.h"
#include "game/flow/DailyRewardPopup.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelCompletePopUp.h"
#include "game/flow/LevelCompleteUnBoxPopUp.h"
#include "game/flow/LevelFailedPopUp.h"

namespace game {

using engine::Vec3;

// A null node, or one without a RectTransform, gives the canvas origin, so callers needn't check
// first.
Vec3 CanvasPoint(const engine::Node* node) {
  auto* rt = node ? node->GetComponent<engine::RectTransform>() : nullptr;
  if (!rt) return {0, 0, 1};
  engine::Vec2 c = rt->CanvasRect().Center();
  return {c.x, c.y, 1};
}

Vec3 CoinAnimController::CanvasPosition() const { return CanvasPoint(node()); }

void CoinAnimController::SetCanvasPosition(Vec3 p) {
  if (auto* rt = node()->GetComponent<engine::RectTransform>()) rt->SetCanvasPosition({p.x, p.y});
}

Vec3 CoinAnimController::Get_Random_Pos() {
  Vec3 p = CanvasPosition();
  engine::Vec2 d = engine::SharedRandom().InsideUnitCircle();
  float k = 0.5f * kCanvasPerWorldUnit;
  return {p.x + d.x * k, p.y + d.y * k, 1};
}

void CoinAnimController::Move_Anim() {
  Vec3 from = CanvasPosition();
  Vec3 to = Get_Random_Pos();
  engine::Ref<CoinAnimController> self(this);
  engine::tween::Value(*node(), 0, 1, 0.08f, [self, from, to](float t) {
    // The scatter stops writing once the flight begins; otherwise the tween and Update would both
    // set the position.
    if (auto* c = self.get(); c && !c->StartMoving) c->SetCanvasPosition(Lerp(from, to, t));
  });
}

namespace {
// The counter of the reward popup that is open; the shower's middle point otherwise.
const engine::Node* OpenCoinCounter() {
  // Returns null when no listed popup is active, its instance isn't found or its coinPos is unset.
  // Start then aims at the middle point.
  switch (GameManager::ActivePopup) {
    case Popups::LevelComplete:
      if (auto* p = LevelCompletePopUp::Inst()) return p->coinPos.get();
      break;
    case Popups::LevelUnBox:
      if (auto* p = LevelCompleteUnBoxPopUp::Inst()) return p->coinPos.get();
      break;
    case Popups::LevelFailed:
      if (auto* p = LevelFailedPopUp::Inst()) return p->coinPos.get();
      break;
    case Popups::ChallengeComp:
      if (auto* p = ChallengeLevelComplete::Inst()) return p->coinPos.get();
      break;
    case Popups::DailyReward:
      if (auto* p = DailyRewardPopup::Inst()) return p->coinPos.get();
      break;
    default: break;
  }
  return nullptr;
}
}  // namespace

void CoinAnimController::Start() {
  auto* gm = GameManager::Inst();
  if (gm && gm->canvas && node()->parent() != gm->canvas.get()) {
    // Changing the parent can shift the coin, so its canvas position is saved and restored before
    // the start point is read.
    Vec3 keep = CanvasPosition();
    node()->SetParent(gm->canvas.get());
    SetCanvasPosition(keep);
  }
  _startPoint = CanvasPosition();
  _middlePoint = gm ? CanvasPoint(gm->coinMiddlePos.get()) : Vec3{0, 0, 1};
  const engine::Node* target = OpenCoinCounter();
  _targetPos = target ? CanvasPoint(target) : _middlePoint;
}

void CoinAnimController::Update() {
  if (!StartMoving) return;
  // Checked before advancing, so the coin is placed exactly on the target for one frame before it
  // is destroyed.
  if (_count >= 1) {
    world()->Destroy(node());
    return;
  }
  // The flight lasts about 1 / Speed seconds: at a Speed of 2, half a second.
  _count += world()->time().deltaTime * Speed;
  float t = std::clamp(_count, 0.0f, 1.0f);
  // Nested interpolation gives a quadratic Bezier curve. The middle point only pulls the path
  // towards itself: at t = 0.5 the position is a quarter start, half middle and a quarter target.
  SetCanvasPosition(Lerp(Lerp(_startPoint, _middlePoint, t), Lerp(_middlePoint, _targetPos, t), t));
}

}  // namespace game
