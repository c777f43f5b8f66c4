/*
 * Turns pointer input on a pin into either a small visible shift or a full pull. A press records
 * the start point, each drag event goes to MoveStraight or MoveCross, and past their thresholds
 * these call Move_Stick_On_Drag, as a click does directly. That method sets _isStickMove, which
 * from then on blocks presses, drags and a second pull on the same pin. The handle component keeps
 * no drag state of its own; it passes its events on to the pin on its parent node.
 */
#include "game/play/StickController.h"

#include <cmath>

#include "engine/Camera.h"
#include "game/audio/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/GemController.h"
#include "game/play/TutorialController.h"

namespace game {

using engine::Vec3;

// The count matters in Challenge mode alone: at 0 moves a pin in another mode can still be pulled.
bool NoMovesLeft() { return GameManager::stickMovesCount == 0 && GameManager::CurrentMode == CurrentModes::Challenge; }

// Invoke is given Set_My_Pos and DestroyMySelf as strings, so both must stay listed here under
// those exact names.
const engine::MethodTable* StickController::Methods() const {
  static const engine::MethodTable t{DROVIX_METHOD(StickController, Set_My_Pos),
                                     DROVIX_METHOD(StickController, DestroyMySelf)};
  return &t;
}

void StickController::Awake() {
  _gpsci = GamePlayScreen::Inst();
  if (auto* gm = GameManager::Inst()) gm->allObjectsGrid.emplace_back(node());
}

void StickController::Start() {
  _myBoxColliders.clear();
  for (auto* box : node()->GetComponents<engine::BoxCollider>()) _myBoxColliders.emplace_back(box);
  Invoke("Set_My_Pos", 0.5f);
}

// Records the rest position half a second after Start; MoveCross measures its nudge from it.
void StickController::Set_My_Pos() { _myLocalPos = node()->localPosition(); }

// Factor that MoveStraight applies to pointer movement: a 1080 pixel wide screen at root scale 1
// gives 1080 / 500 = 2.16. Without a grid the scale counts as 1, and a scale of 0 yields 0, which
// avoids the division and leaves the pin where it is.
float StickController::PerPixelMovement() const {
  auto* grid = GridManager::Inst();
  float rootScale = grid && grid->thisTrans ? grid->thisTrans->localScale().x : 1.0f;
  float width = static_cast<float>(world()->screen().width);
  return rootScale != 0 ? width / (rootScale * 5 * 100) : 0;
}

// Falls back to the origin when there is no game manager or main camera.
Vec3 StickController::PointerWorld(engine::Vec2 screen) const {
  auto* gm = GameManager::Inst();
  if (!gm || !gm->mainCam) return {};
  return gm->mainCam->ScreenToWorldPoint({screen.x, screen.y, 0});
}

// _startPos stays fixed for the whole drag and feeds the pull thresholds, while _tempSaveMousePos
// follows the pointer from event to event.
void StickController::OnPointerDown(const engine::PointerEventData& e) {
  if (NoMovesLeft() || _isStickMove) return;
  _startPos = PointerWorld(e.position);
  _clickedStick = this;
  _tempSaveMousePos = _startPos;
}

void StickController::OnDrag(const engine::PointerEventData& e) {
  if (_isStickMove) return;
  Vec3 p = PointerWorld(e.position);
  // Skips steps shorter than about 0.00001 units. The saved point is not updated here, so tiny
  // steps add up until they count.
  if ((p - _tempSaveMousePos).SqrLength() < 9.9999994e-11f) return;
  if (NoMovesLeft()) return;
  if (MyDirection == GridManager::Direction::Cross)
    MoveCross(p);
  else
    MoveStraight(p);
  if (_isStickMove) return;  // a pull ends the frame at once
  _tempSaveMousePos = p;
}

void StickController::MoveStraight(const Vec3& p) {
  bool horizontal = MyDirection == GridManager::Direction::Horizontal;
  auto axis = [horizontal](const Vec3& v) { return horizontal ? v.x : v.y; };
  float f = PerPixelMovement();
  float L = axis(LastPos), F = axis(FirstPos), S = axis(_startPos), q = axis(p), t = axis(_tempSaveMousePos);
  Vec3 local = node()->localPosition();
  float candidate = axis(local) + (q - t) * f;
  auto place = [&] {
    (horizontal ? local.x : local.y) = candidate;
    node()->SetLocalPosition(local);
  };
  if (L > F && q > S) {
    if (q - S > 0.13f)
      Move_Stick_On_Drag();
    else
      place();
  } else if (L < F && q < S) {
    if (S - q > 0.13f)
      Move_Stick_On_Drag();
    else
      place();
  }
}

void StickController::MoveCross(const Vec3& p) {
  const Vec3& s = _startPos;
  bool right = LastPos.x > FirstPos.x, left = LastPos.x < FirstPos.x;
  bool up = LastPos.y > FirstPos.y, down = LastPos.y < FirstPos.y;
  // One axis moving the right way is enough to arm the drag, but the pull below needs more than
  // 0.5 on both axes: 0.6 by 0.4 only nudges the pin. The nudge is computed from the rest
  // position, 1% of the way to LastPos, so repeated events don't add up.
  bool armed = (right && up && (p.y > s.y || p.x > s.x)) || (left && up && (p.y > s.y || p.x < s.x)) ||
               (left && down && (p.y < s.y || p.x < s.x)) || (right && down && (p.y < s.y || p.x > s.x));
  if (!armed) return;
  if (std::fabs(p.y - s.y) > 0.5f && std::fabs(p.x - s.x) > 0.5f)
    Move_Stick_On_Drag();
  else
    node()->SetLocalPosition(_myLocalPos + (LastPos - _myLocalPos) * 0.01f);
}

void StickController::OnPointerClick(const engine::PointerEventData&) {
  if (GameManager::stickMovesCount != 0 || GameManager::CurrentMode != CurrentModes::Challenge) Move_Stick_On_Drag();
}

// Does not test the move count itself; the click handlers and OnDrag do so before they get here,
// which keeps the count from dropping below zero.
void StickController::Move_Stick_On_Drag() {
  // A pin is pulled once. The click that ends the drag which pulled it must
  // not count as a second pull: the hint would take it for another pin's.
  if (_isStickMove) return;
  GamePlayScreen* screen = _gpsci.get();
  auto* gm = GameManager::Inst();
  // 1. Hint bookkeeping.
  if (screen && GamePlayScreen::IsTutorialShow) {
    auto* hand = world()->FindObjectOfType<TutorialController>();
    if (hand && hand->ID == ID) {
      // The pulled pin leaves Point before Is_Show_Tutorial runs, and the flag is cleared first if
      // no points remain, so that call works from up-to-date state.
      screen->Point.erase(ID);
      world()->Destroy(hand->node());
      if (screen->Point.empty()) GamePlayScreen::IsTutorialShow = false;
      screen->Is_Show_Tutorial();
    } else if (hand) {
      // Another pin was pulled: the hint is abandoned, and no coins come back.
      if (engine::Node* badge = GeneralDataManager::MyCoin() < 200 ? screen->adView.get() : screen->hintCoin.get())
        badge->SetActive(true);
      if (auto* btn = screen->hintBtn ? screen->hintBtn->GetComponent<engine::Button>() : nullptr)
        btn->interactable = true;
      GamePlayScreen::IsTutorialShow = false;
      screen->Point.erase(ID);
      world()->Destroy(hand->node());
    }
  }
  // 2.
  if (screen) screen->Point.erase(ID);
  // 3.-5.
  if (auto* sm = SoundManager::Inst()) sm->Play("PinMove");
  _isStickMove = true;
  // 6. One push along the pin; gravity does not act on it.
  auto* rb = node()->AddComponent<engine::Rigidbody>();
  rb->SetUseGravity(false);
  // The force grows with the distance between the two ends: a span of 0.2 along x gives 0.2 * 3 *
  // 150 = 90.
  Vec3 d = (LastPos - FirstPos) * 3.0f * 150.0f;
  rb->AddForce({d.x, d.y, 0}, engine::ForceMode::Force);
  // 7. It no longer stops anything.
  for (auto& box : _myBoxColliders)
    if (auto* b = box.get()) b->SetTrigger(true);
  // 8.
  if (GameManager::CurrentMode == CurrentModes::Challenge) {
    --GameManager::stickMovesCount;
    if (screen && screen->movesTxt) screen->movesTxt->text = "MOVES " + std::to_string(GameManager::stickMovesCount);
    if (auto* grid = GridManager::Inst())
      for (auto& entry : grid->allBalls)
        if (auto* ball = entry.get()) {
          // Cancelling first keeps a second pull from stacking another repeating check on the same
          // ball; the next check then comes a full second after this pull.
          ball->CancelInvoke();
          ball->InvokeRepeating("Is_Moving_Or_Not", 1.0f, 0.2f);
        }
    // The pull that uses the last move also raises the panel.
    if (GameManager::stickMovesCount == 0 && gm) gm->Show_NoClick_World_Panel(true);
  }
  // 9.
  Invoke("DestroyMySelf", 1.0f);
}

void StickController::DestroyMySelf() {
  CancelInvoke();
  world()->Destroy(node());
}

// Remembers the parent's pin for the drag and click that follow; with no parent, or no pin on it,
// those do nothing.
void PinHandleController::OnPointerDown(const engine::PointerEventData& e) {
  engine::Node* parent = node()->parent();
  _clickedStick = parent ? parent->GetComponent<StickController>() : nullptr;
  // Players grab the knob: a drag from it moves the pin as one from its body does.
  if (auto* stick = _clickedStick.get()) stick->OnPointerDown(e);
}

void PinHandleController::OnDrag(const engine::PointerEventData& e) {
  if (auto* stick = _clickedStick.get()) stick->OnDrag(e);
}

void PinHandleController::OnPointerClick(const engine::PointerEventData&) {
  if (GameManager::stickMovesCount != 0 || GameManager::CurrentMode != CurrentModes::Challenge)
    if (auto* stick = _clickedStick.get()) stick->Move_Stick_On_Drag();
}

}  // namespace game
