/*
 * Builds the scene of one level from its record, as a routine spread over frames. Walls and spikes
 * are requested first, then pins, basket, bombs and balls, with a wait after each group until the
 * generators have placed their pieces. Pieces are positioned in unscaled world units, shifted by
 * offSet, and the level root is scaled only at the end, so a piece that arrived after the fit
 * would be misplaced. Managers are looked up again after waits because they may change meanwhile.
 * levelReady brackets the whole run.
 */
#include "game/level/GridManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/Random.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/LevelDataManager.h"
#include "game/level/Spawner.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/GemController.h"
#include "game/play/StickController.h"
#include "game/play/TutorialController.h"

namespace game {

using engine::Node;
using engine::Vec3;

GemController* GemHandle::get() const { return ball.get(); }
bool GemHandle::alive() const { return ball.alive(); }
// Missing flags read as false, here and in the two tests below.
bool GemHandle::IsEnter() const { return flags && flags->IsEnter; }
bool GemHandle::IsEnable() const { return flags && flags->IsEnable; }
bool GemHandle::IsFailed() const { return flags && flags->IsFailed; }

void GridManager::RemoveBall(const GemController* ball) {
  // Matches on the live pointer, so call this while the ball still exists.
  std::erase_if(allBalls, [ball](const GemHandle& g) { return g.get() == ball; });
}

namespace {
Vec3 V(const LVec3& p) { return {p.x, p.y, p.z}; }

// The three segment classes; the tests exclude each other.
enum class Segment { Horizontal, Vertical, Slanted, None };
// The zero tests are exact: (0, -3) is vertical but (0.2, -3) is slanted. An axis-aligned step of
// length 1 or less, such as (0.5, 0), gives None, as do two equal points.
Segment Classify(float dx, float dy) {
  if (std::fabs(dx) > 1 && dy == 0) return Segment::Horizontal;
  if (dx == 0 && std::fabs(dy) > 1) return Segment::Vertical;
  if (dx != 0 && dy != 0) return Segment::Slanted;
  return Segment::None;
}

constexpr float kDegPerRad = 57.29578f;
}  // namespace

// Call this after the pin has its final pose and scale: the handle is posed in world space and
// only then joins the pin, so a later change to the pin would carry the handle with it. The parent
// must not be null, as its name is copied.
void GridManager::Generate_Handle(const Vec3& pos, const Vec3& rotation, Node* parent) {
  Node* handle = engine::Instantiate(pinHandle, stickParent.get());
  if (!handle) return;
  handle->SetPosition(pos);
  handle->SetName(parent->name());
  if (auto* gm = GameManager::Inst()) gm->allObjectsGrid.emplace_back(handle);
  handle->SetEulerAngles(rotation);
  handle->SetParent(parent, true);
}

engine::Routine GridManager::Create_Grid() {
  // Phase 0: the level record, synchronously, before the first wait.
  levelReady = false;
  // Pieces appear over the next frames at their authored size and are fitted
  // at the end: their textures are the drawer's to spread over frames.
  std::optional<engine::CoveredDrawing> covered(std::in_place);
  LevelDataManager::Get_Level_Data();
  co_await engine::EndOfFrame{};
  // The last level's bodies are gone: start this one from a fresh simulation,
  // so it plays as its proof did however long the session has run.
  if (auto* physics = engine::PhysicsSystem::Get()) physics->Reset();

  // Phase 1: walls and spikes.
  const ReadData& level = LevelDataManager::levelData;
  // Held as a Ref because the screen may be destroyed during the waits below; it is tested again
  // before each use.
  engine::Ref<GamePlayScreen> gpsci(GamePlayScreen::Inst());
  // Phase 3 leaves a scale on this root. It has to be undone before new pieces are placed, or the
  // last level's fit would distort this one.
  if (Node* root = thisTrans.get()) {
    root->SetLocalScale({1, 1, 1});
    root->SetPosition({0, 0, 0});
  }
  allBalls.clear();

  std::vector<Vec3> borderPoints;
  for (const auto& line : level.Border)
    for (const auto& p : line.Points) borderPoints.push_back(V(p));
  float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, maxY = -minX;
  for (const Vec3& p : borderPoints) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  if (borderPoints.empty()) minX = maxX = minY = maxY = 0;  // loading guarantees a point; stay safe
  // Moves the centre of the border's box to the origin. With x from 2 to 10 the shift is -4 - 2 =
  // -6, which takes the middle, 6, to 0; with y from -4 to 8 it is 6 - 8 = -2, which takes 2 to 0.
  offSet = {-std::fabs((maxX - minX) * 0.5f) - minX, std::fabs((maxY - minY) * 0.5f) - maxY, 0};

  auto* sticks = GenerateStick::Inst();
  if (sticks) {
    // A block on each border point fills the corners where the bars of neighbouring segments meet.
    for (std::size_t l = 0; l < borderPoints.size(); ++l)
      sticks->Generate_Stick(border1, {borderParent, borderPoints[l] + offSet, {1.2f, 1.2f, 1.2f}, {}, std::to_string(l)});
    for (const auto& line : level.Border) {
      for (std::size_t j = 0; j + 1 < line.Points.size(); ++j) {
        Vec3 a = V(line.Points[j]), b = V(line.Points[j + 1]);
        float dx = a.x - b.x, dy = a.y - b.y;
        float L = engine::Distance(a, b);
        Vec3 M = (a + b) * 0.5f + offSet;
        std::string name = std::to_string(j);
        switch (Classify(dx, dy)) {
          case Segment::Horizontal:
            sticks->Generate_Stick(border2, {borderParent, M, {L, 1.2f, 1.2f}, {}, name});
            break;
          case Segment::Vertical:
            sticks->Generate_Stick(border2, {borderParent, M, {1.2f, L, 1.2f}, {}, name});
            break;
          case Segment::Slanted:
            // Slanted implies dx is not 0, so the division is defined. The arctangent stays
            // between -90 and 90 degrees, which is enough for a bar, since a half turn leaves it
            // looking the same: (0,0) to (3,3) and the reverse both give 45.
            sticks->Generate_Stick(border2, {borderParent, M, {L, 1.2f, 1.2f},
                                             {0, 0, std::atan((b.y - a.y) / (b.x - a.x)) * kDegPerRad}, name});
            break;
          // No bar is needed here: the 1.2-wide blocks on two points at most 1 apart already
          // overlap.
          case Segment::None:
            break;
        }
      }
    }
    for (std::size_t m = 0; m < level.Spikes.size(); ++m) {
      const Spike& s = level.Spikes[m];
      // The spike's depth reuses the x bound, as the record's y bound serves for height only.
      sticks->Generate_Stick(spike, {spikeParent, V(s.Position) + offSet,
                                     {s.Bounds.x * 1.8f, s.Bounds.y * 1.8f, s.Bounds.x * 1.8f}, {}, std::to_string(m)});
    }
  }
  // Template loads, and the instances asked for before this wait, so that every
  // piece is placed in the unscaled frame before the fit.
  engine::WaitUntil sticksPlaced{[] {
    // A missing generator counts as finished, so the routine cannot wait forever for one that is
    // gone.
    auto* s = GenerateStick::Inst();
    return !s || (s->CheckAllLoaded() && s->PendingInstances() == 0);
  }};
  co_await sticksPlaced;

  // Phase 2: pins, basket, bombs, balls, hints.
  auto* gm = GameManager::Inst();
  for (std::size_t i = 0; i < level.Sticks.size(); ++i) {
    const point& s = level.Sticks[i];
    if (s.Points.size() < 2) continue;
    Node* pin = engine::Instantiate(pinExtend, stickParent.get());
    if (!pin) continue;
    pin->SetName(std::to_string(s.Id) + "  " + std::to_string(i));
    auto* stick = pin->GetComponent<StickController>();
    Vec3 a = V(s.Points[0]), b = V(s.Points[1]);
    if (stick) stick->FirstPos = a + offSet;
    float dx = a.x - b.x, dy = a.y - b.y;
    float L = engine::Distance(a, b);
    Vec3 M = (a + b) * 0.5f + offSet;
    // The handle sits at the pin's second point, one unit lower in z than the pin.
    Vec3 H{b.x + offSet.x, b.y + offSet.y, offSet.z - 1};
    switch (Classify(dx, dy)) {
      case Segment::Horizontal:
        _direction = Direction::Horizontal;
        // A pin's length runs along its local y axis, so a horizontal one needs a quarter turn
        // while a vertical one needs none.
        pin->SetEulerAngles({0, 0, 90});
        pin->SetPosition(M);
        pin->SetLocalScale({0.85f, L, 0.85f});
        Generate_Handle(H, {0, 0, a.x > b.x ? 90.0f : -90.0f}, pin);
        break;
      case Segment::Vertical:
        _direction = Direction::Vertical;
        pin->SetPosition(M);
        pin->SetLocalScale({0.85f, L, 0.85f});
        Generate_Handle(H, {0, 0, a.y > b.y ? 180.0f : 0.0f}, pin);
        break;
      case Segment::Slanted: {
        _direction = Direction::Cross;
        float theta = std::atan((b.y - a.y) / (b.x - a.x)) * kDegPerRad;
        pin->SetPosition(M);
        pin->SetLocalScale({0.85f, L, 0.85f});
        pin->SetEulerAngles({0, 0, theta + 90});
        // The offset d turns the handle's local up axis to point from a to b. For a = (0,0) and b
        // = (2,2), theta is 45 and the sum 315, which is up and to the right. For b = (-2,-2),
        // theta is again 45, but d = -270 gives -225, down and to the left.
        float d = 270;
        if (a.y > b.y && b.x > a.x)
          d = 270;
        else if (a.y > b.y && a.x > b.x)
          d = -270;
        else if (b.y > a.y && a.x > b.x)
          d = 90;
        Generate_Handle(H, {0, 0, theta + d}, pin);
        break;
      }
      case Segment::None:
        break;
    }
    if (stick) {
      // For a None segment _direction still holds an earlier pin's value, so it must not be copied
      // to this stick.
      if (Classify(dx, dy) != Segment::None) {
        stick->LastPos = b + offSet;
        stick->MyDirection = _direction;
      }
      stick->FirstPos = a + offSet;
      stick->ID = s.Id;
    }
  }

  auto* balls = GenerateBall::Inst();
  if (balls) {
    BallGenerateData basket;
    basket.parent = basketParent;
    basket.position = {level.Basket.x + offSet.x, level.Basket.y + offSet.y, offSet.z + 0};
    basket.scale = {3.5f, 3, 3.5f};
    basket.name = "Basket";
    balls->Generate_Ball(basketObj, basket);
    for (std::size_t n = 0; n < level.Bombs.size(); ++n) {
      const BombData& b = level.Bombs[n];
      BallGenerateData bomb;
      bomb.parent = bombsParent;
      bomb.position = V(b.Position) + offSet;
      float s = b.Radius * 1.35f;
      bomb.scale = {s, s, s};
      bomb.name = std::to_string(n);
      balls->Generate_Ball(bombObj, bomb);
    }
    for (std::size_t k = 0; k < level.Balls.size(); ++k) {
      const BallData& b = level.Balls[k];
      BallGenerateData ball;
      ball.parent = ballParent;
      ball.position = V(b.Position) + offSet;
      float s = b.Radius * 1.8f;
      ball.scale = {s, s, s};
      ball.ballColor = {b.Color.r, b.Color.g, b.Color.b, b.Color.a};
      ball.isColorEnable = b.Enabled;
      ball.name = std::to_string(k);
      // The upper bound is excluded, so r is 0, 1 or 2, and gems needs three entries for each draw
      // to yield a ball.
      int r = engine::SharedRandom().Range(0, 3);
      if (static_cast<std::size_t>(r) < gems.size()) balls->Generate_Ball(gems[static_cast<std::size_t>(r)], ball);
    }
  }

  if (!level.TutorialData.empty() && gpsci) {
    for (const auto& step : level.TutorialData) {
      std::vector<Vec3> path;
      for (const auto& p : step.Points) path.push_back(V(p) + offSet);
      gpsci->Point.try_emplace(step.Id, std::move(path));  // the first record with an id wins
    }
    // The hand is placed only up to level number 2 and moves between the first two points of the
    // chosen path, hence the size test before Q[1] is read.
    if (GeneralDataManager::LevelNumber() <= 2 && !gpsci->Point.empty() && gm) {
      auto& [k0, Q] = *gpsci->Point.begin();
      GamePlayScreen::IsTutorialShow = true;
      if (Q.size() >= 2)
        if (Node* handNode = engine::Instantiate(hand, gm->grid.get()))
          if (auto* tc = handNode->GetComponent<TutorialController>()) tc->Place(k0, Q[0], Q[1]);
    }
  }
  engine::WaitUntil ballsPlaced{[] {
    auto* b = GenerateBall::Inst();
    return !b || (b->CheckAllLoaded() && b->PendingInstances() == 0);
  }};
  co_await ballsPlaced;

  // Phase 3: ball total and fit.
  TotalBalls = 0;
  // A ball of radius 2 or more counts as ten: radii 2.5, 1 and 1 make a total of 12.
  for (const auto& b : level.Balls) TotalBalls += b.Radius >= 2 ? 10 : 1;
  gm = GameManager::Inst();
  float W = 0, H = 0;
  // Without both corner markers W and H stay 0, the ratio becomes 0, and the check further down
  // turns it into scale 1.
  if (gm && gm->topLeft && gm->bottomRight) {
    Vec3 tl = gm->topLeft->position(), br = gm->bottomRight->position();
    W = std::fabs(tl.x - br.x);
    H = std::fabs(tl.y - br.y);
  }
  // Uses the record's raw coordinates without offSet, since only the spans matter. Finish and
  // basket are added unconditionally, so extent[0] exists even without a border.
  std::vector<Vec3> extent = borderPoints;
  extent.push_back(V(level.Finish.Position));
  extent.push_back({level.Basket.x, level.Basket.y, 0});
  for (const auto& s : level.Sticks)
    for (const auto& p : s.Points) extent.push_back(V(p));
  float eMinX = extent[0].x, eMaxX = extent[0].x, eMinY = extent[0].y, eMaxY = extent[0].y;
  for (const Vec3& p : extent) {
    eMinX = std::min(eMinX, p.x);
    eMaxX = std::max(eMaxX, p.x);
    eMinY = std::min(eMinY, p.y);
    eMaxY = std::max(eMaxY, p.y);
  }
  float w = std::fabs(eMinX - eMaxX), h = std::fabs(eMinY - eMaxY);
  float inf = std::numeric_limits<float>::infinity();
  float rw = w > 0 ? W / w : inf, rh = h > 0 ? H / h : inf;
  // The tighter axis decides, so that both fit. A 16 by 20 area and a 32 by 25 level give 0.5 and
  // 0.8, hence 0.5. A span of 0 gives infinity and leaves the choice to the other axis.
  float s = rw < rh ? rw : rh;
  if (!std::isfinite(s) || s <= 0) s = 1;  // a level of one point has nothing to fit
  if (Node* root = thisTrans.get()) root->SetLocalScale({s, s, s});

  // Behind the cover, whatever draws the level makes its textures over the
  // next frames, so the frame that shows it makes none. Headless: no wait.
  if (const std::uint64_t ticket = engine::World::Current()->RequestWarmDraw()) {
    engine::WaitUntil drawn{[ticket] { return engine::World::Current()->WarmDrawDone(ticket); }};
    co_await drawn;
    gm = GameManager::Inst();
  }

  // Ended by hand here, ahead of the cover's removal. If the routine is destroyed during a wait,
  // the optional's destructor ends it instead.
  covered.reset();
  if (gpsci)
    if (Node* cover = gpsci->levelLoadingScreen.get()) cover->SetActive(false);
  if (gm) {
    gm->Show_NoClick_Panel(false);
    gm->Show_NoClick_World_Panel(false);
  }
  // Set last, once the cover and the click blockers are gone, so code that polls it or the counter
  // finds a level ready for input.
  levelReady = true;
  ++levelsBuilt;
}

}  // namespace game
