/*
 * Gives a ball its random starting turn, its colour and symbol, passes colour on by contact, and
 * notices when a challenge has run out of moves. Awake enters the ball in the grid's list together
 * with its shared flags, which is where the colour and state members really live. A touch goes
 * through Colour to Set_Ball_Color, which keeps flags, material and symbol in step.
 */
#include "game/play/GemController.h"

#include "engine/Random.h"
#include "engine/Templates.h"
#include "game/audio/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PrefManager.h"
#include "game/level/GridManager.h"
#include "game/play/BallColours.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/LossReason.h"

namespace game {

using engine::SharedRandom;

const engine::MethodTable* GemController::Methods() const {
  static const engine::MethodTable t{DROVIX_METHOD(GemController, Is_Moving_Or_Not)};
  return &t;
}

void GemController::Awake() {
  // SetColor, IsEnable and the other flag members are references into this shared record, so what
  // the ball writes shows in its list entry at once.
  if (auto* grid = GridManager::Inst()) grid->allBalls.push_back({engine::Ref<GemController>(this), flags});
}

void GemController::Start() {
  auto& r = SharedRandom();
  int x = r.Range(0, 180);
  int y = r.Range(0, 180);
  int z = r.Range(0, 180);
  node()->RotateSelf({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
}

void GemController::Set_Ball_Color(bool isShow, engine::Color myColor) {
  // The colour is stored even for a grey ball, whose material is left alone; Colour later passes
  // the stored value back in to reveal it.
  IsEnable = isShow;
  SetColor = myColor;
  if (isShow)
    if (auto* mr = meshRenderer.get()) mr->color = myColor;
  ShowMark(PrefManager::IsColorMarksOn());
}

void GemController::ShowMark(bool marksOn) {
  // A grey ball keeps its colour hidden, so its symbol too.
  if (auto* mr = meshRenderer.get()) mr->mark = marksOn && IsEnable ? MarkOf(SetColor) : engine::ShapeMark::None;
}

void ShowColorMarks(bool marksOn) {
  if (auto* grid = GridManager::Inst())
    for (const auto& b : grid->allBalls)
      if (GemController* gem = b.get()) gem->ShowMark(marksOn);
}

void GemController::Colour(const engine::Collision& c, bool firstTouch) {
  // Only a grey ball reacts, and only to a coloured one, so two grey balls touching leave each
  // other unchanged.
  if (IsEnable || !c.node) return;
  auto* other = c.node->GetComponent<GemController>();
  if (!other || !other->IsEnable) return;
  // The sound is limited to the first touch, but colouring also runs while contact lasts: a
  // neighbour may gain its colour when the two are already touching.
  if (firstTouch)
    if (auto* sm = SoundManager::Inst()) sm->Play("TouchBall", false, SharedRandom().Range(0.0f, 0.3f));
  Set_Ball_Color(true, SetColor);
}

void GemController::OnTriggerEnter(engine::Collider& other) {
  if (!other.node()->CompareTag("Ring") || IsEnable) return;
  auto* gm = GameManager::Inst();
  if (!gm) return;
  engine::Vec3 p = node()->position();
  if (engine::Node* burst = engine::Instantiate(gm->ballExp, node()->parent())) burst->SetPosition({p.x, p.y, -5});
}

// With lo drawn as -7, hi as 16 and the last draw as 3, the result is 750. The draws are integers,
// so results are multiples of 250, and 0 is possible when the range spans it.
float PushComponent(int lo1, int lo2, int hi1, int hi2) {
  auto& r = SharedRandom();
  int lo = r.Range(lo1, lo2);
  int hi = r.Range(hi1, hi2);
  return static_cast<float>(250 * r.Range(lo, hi));
}

void GemController::Add_Force_UpWard(float forceZ) {
  // The x bounds are balanced around 0, while the y bounds reach further up than down, so pushes
  // tend towards positive y.
  float x = PushComponent(-10, -5, 10, 5);
  float y = PushComponent(-10, -5, 20, 15);
  if (auto* rb = rigidBody.get()) rb->AddForce({x, y, forceZ}, engine::ForceMode::Force);
}

void GemController::Is_Moving_Or_Not() {
  _nowPos = node()->position();
  if (GameManager::stickMovesCount != 0) return;
  // A counted ball lies in the basket for good: its rest is the goal, not a
  // failure, and the level is decided by the balls still on their way.
  if (GamePlayScreen::IsLevelComplete || IsEnter) {
    CancelInvoke();
    return;
  }
  double dx = static_cast<double>(_nowPos.x) - _lastPos.x, dy = static_cast<double>(_nowPos.y) - _lastPos.y,
         dz = static_cast<double>(_nowPos.z) - _lastPos.z;
  // Distance from the last position at which the ball counted as moving. A shift of 0.006 in both
  // x and y is about 0.0085 and counts as rest.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) < 0.01) {
    // Each check while the ball rests schedules it again; the first to run cancels the rest.
    RecordLoss(LossReason::NoMovesLeft);
    if (auto* gm = GameManager::Inst()) gm->Invoke("Is_LevelFailed", 1.0f);
    return;
  }
  _lastPos = _nowPos;
}

}  // namespace game
