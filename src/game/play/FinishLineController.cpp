#include "game/play/FinishLineController.h"

#include <algorithm>

#include "game/audio/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/level/GridManager.h"
#include "game/play/BasketController.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/GemController.h"
#include "game/play/Hazards.h"
#include "game/play/LossReason.h"

namespace game {

// The product is widened before dividing, so a large count cannot overflow int. The division
// rounds down: 7 of 30 gives 23%. A total of zero reads as 100%.
std::string ProgressText(int counted, int total) {
  // A big ball counted whole, or its ten pieces, would otherwise overshoot.
  long long pct = total > 0 ? static_cast<long long>(counted) * 100 / total : 100;
  return std::to_string(std::min<long long>(pct, 100)) + "%";
}

namespace {
bool LevelEndPopupShown() {
  switch (GameManager::ActivePopup) {
    case Popups::LevelComplete:
    case Popups::LevelUnBox:
    case Popups::LevelFailed:
    case Popups::ChallengeComp: return true;
    default: return false;
  }
}

// A ball that stays within this distance (units) of one place for this long
// (s) has come to rest. Where it lies on a pile it may jitter for ever, so its
// speed never drops to nothing.
constexpr float kRestDistance = 0.05f;
constexpr double kRestSeconds = 0.5;
}  // namespace

void FinishLineController::Update() {
  auto* grid = GridManager::Inst();
  auto* box = node()->GetComponent<engine::BoxCollider>();
  engine::Node* basket = node()->parent();
  auto* walls = basket ? basket->GetComponent<engine::MeshCollider>() : nullptr;
  // A thrown basket (a bomb gave it a body) has lost the level already.
  if (!grid || !box || !walls || basket->GetComponent<engine::Rigidbody>() || GamePlayScreen::IsComplete) {
    _resting.clear();
    return;
  }
  const double now = world()->time().time;
  const engine::Bounds finish = box->bounds(), rim = walls->bounds();
  std::vector<Resting> still;
  bool allInMouth = true;
  for (auto& g : grid->allBalls) {
    GemController* ball = g.get();
    if (!ball || g.IsEnter() || ball->node()->destroyPending()) continue;
    auto* shape = ball->node()->GetComponent<engine::SphereCollider>();
    if (!shape) continue;
    const engine::Bounds b = shape->bounds();
    const engine::Vec3 c = b.center();
    const float r = (b.max.y - b.min.y) * 0.5f;
    // Over the basket (its walls included: a ball propped on a wall by the
    // pile), above the trigger, and dipping below the rim or lying on it.
    if (c.x < rim.min.x || c.x > rim.max.x || c.y <= finish.max.y || c.y - r >= rim.max.y + 0.25f * r) {
      allInMouth = false;
      continue;
    }
    Resting here{engine::Ref<engine::Node>(ball->node()), now, c};
    for (const Resting& r0 : _resting)
      if (r0.ball.get() == ball->node() && (c - r0.at).SqrLength() <= kRestDistance * kRestDistance) here = r0;
    if (now - here.since + 1e-9 < kRestSeconds) allInMouth = false;
    still.push_back(here);
  }
  _resting = std::move(still);
  // Only once every ball still to come lies there: then nothing else can
  // move them, and the level would otherwise never end. Earlier, counting
  // one (a counted ball turns light) would change how the pile plays on.
  if (!allInMouth || _resting.empty()) return;
  const std::vector<Resting> entering = _resting;
  for (const Resting& r : entering) {
    engine::Node* n = r.ball.get();
    if (!n || n->destroyPending()) continue;
    if (auto* shape = n->GetComponent<engine::SphereCollider>()) OnTriggerEnter(*shape);
  }
}

void FinishLineController::OnTriggerEnter(engine::Collider& other) {
  engine::Node* n = other.node();
  auto* gm = GameManager::Inst();
  if (n->CompareTag("Bomb")) {
    // Under a level-end popup the level is over: blockers raised now would
    // leave that popup's buttons dead with nothing to lower them.
    if (gm && !LevelEndPopupShown()) {
      gm->Show_NoClick_World_Panel(true);
      gm->Show_NoClick_Panel(true);
    }
    return;
  }
  if (!n->CompareTag("Ball")) return;
  for (auto* bomb : world()->FindObjectsOfType<BombController>())
    if (bomb->_isCollideBall) return;  // a ball set it off and it has not blasted yet
  auto* ball = n->GetComponent<GemController>();
  auto* grid = GridManager::Inst();
  auto* screen = GamePlayScreen::Inst();
  auto* sm = SoundManager::Inst();
  if (!ball || !grid) return;

  if (ball->IsEnable) {
    if (++_count == 3) {
      _count = 0;
      if (sm) sm->Play("GemRing");
    }
    if (ball->IsEnter) return;
    if (screen) {
      ++screen->LevelProgress;
      if (screen->levelProgressText) screen->levelProgressText->text = ProgressText(screen->LevelProgress, grid->TotalBalls);
    }
    if (auto* rb = ball->rigidBody.get()) rb->SetMass(0.2f);
    if (auto* basket = BasketController::Inst()) basket->Bouncing_Basket();
    ball->IsEnter = true;
    // Rotation stops; z stays frozen too, or a ball squeezed in the pile drifts
    // out through the basket's depth and falls.
    _constraints = engine::RigidbodyConstraints::Rotation | engine::RigidbodyConstraints::PositionZ;
    if (auto* rb = ball->rigidBody.get()) rb->SetConstraints(_constraints);
    bool all = std::all_of(grid->allBalls.begin(), grid->allBalls.end(), [](const GemHandle& g) { return g.IsEnter(); });
    if (!all) return;
    GamePlayScreen::IsComplete = true;
    GamePlayScreen::IsLevelComplete = true;
    if (screen && screen->levelProgressText) screen->levelProgressText->text = "100%";
    Vibrator::PlayVibration(0.5f, 1);
    if (sm) sm->Play("GemBasket");
    if (screen) screen->Set_Particle_On();
    if (gm) {
      gm->Show_NoClick_Panel(true);
      gm->Show_NoClick_World_Panel(true);
      gm->Invoke(GameManager::CurrentMode == CurrentModes::Challenge ? "Is_Complete_ChallengeLvl" : "Is_Level_Complete",
                 1.5f);
    }
    return;
  }

  if (ball->IsFailed) {
    world()->Destroy(n);
    return;
  }
  for (auto& g : grid->allBalls)
    if (!g.IsEnable() && g.flags) g.flags->IsFailed = true;
  RecordLoss(LossReason::GreyBall);
  world()->Destroy(n);
  GamePlayScreen::IsLevelComplete = false;
  if (gm) {
    gm->Show_NoClick_Panel(true);
    gm->Show_NoClick_World_Panel(true);
    gm->Invoke("Is_LevelFailed", 1.5f);
  }
}

}  // namespace game
