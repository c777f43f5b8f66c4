#include "game/play/Hazards.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "engine/Templates.h"
#include "game/audio/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/level/GridManager.h"
#include "game/level/Spawner.h"
#include "game/play/BasketController.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/GemController.h"
#include "game/play/LossReason.h"

namespace game {

using engine::Node;
using engine::Ref;

namespace {
bool Contains(const std::vector<Ref<Node>>& list, const Node* n) {
  return std::any_of(list.begin(), list.end(), [n](const Ref<Node>& r) { return r.get() == n; });
}
// Order is kept: a, b, a becomes a, b.
void KeepFirstOccurrences(std::vector<Ref<Node>>& list) {
  std::vector<Ref<Node>> out;
  for (auto& r : list)
    if (!Contains(out, r.get())) out.push_back(r);
  list = std::move(out);
}
}  // namespace

// ------------------------------------------------------------ bomb

void BombController::Start() {
  _closeBall.clear();
  _aroundObjects.clear();
  _isBasket = nullptr;
}

void BombController::OnCollisionEnter(const engine::Collision& c) {
  if (!c.node) return;
  // Contact with another bomb sets neither collide flag, so a bomb set off this way can push balls
  // and pass the blast on but records no loss itself.
  if (c.node->CompareTag("Bomb")) {
    if (_isScaling) return;
    Increase_Bombs_Scale();
  } else if (c.node->CompareTag("Ball")) {
    if (_isScaling) return;
    _isCollideBall = true;
    Increase_Bombs_Scale();
  } else if (c.node->CompareTag("Basket") && !_isScaling) {
    _isCollideBasket = true;
    Increase_Bombs_Scale();
  }
}

void BombController::Increase_Bombs_Scale() {
  // A bomb explodes once. Without this guard two close bombs would keep setting each other off.
  if (_isScaling) return;
  _isScaling = true;
  auto* physics = engine::PhysicsSystem::Get();
  // Targets are gathered as the growth begins, not at the blast: a ball that rolls away meanwhile
  // is still hit, and one that arrives later is not.
  engine::Vec3 at = node()->position();
  if (physics) {
    // The wide search also finds what lies within 10. A node with several colliders can turn up
    // more than once, hence the Contains checks.
    for (auto* col : physics->OverlapSphere(at, 20)) {
      Node* n = col->node();
      if (n->CompareTag("Ball") && !Contains(_aroundObjects, n)) _aroundObjects.emplace_back(n);
      if (n->CompareTag("Basket") && !_isBasket.alive() && _isCollideBasket) _isBasket = n;
    }
    for (auto* col : physics->OverlapSphere(at, 10)) {
      Node* n = col->node();
      if (n->CompareTag("Ball") && !Contains(_closeBall, n)) _closeBall.emplace_back(n);
      if (n->CompareTag("Bomb") && n != node() && !Contains(_closeBomb, n)) _closeBomb.emplace_back(n);
    }
  }
  if (auto* mr = meshRenderer.get()) mr->color = {1, 0, 0, 1};
  // The bomb can be destroyed while it grows, for instance by the catcher, so the callback holds a
  // reference that can go null.
  Ref<BombController> self(this);
  engine::tween::Scale(*node(), node()->localScale() * 1.5f, 1.0f).OnComplete([self] {
    if (auto* b = self.get()) b->OnCompleteScaling();
  });
}

void BombController::OnCompleteScaling() {
  auto* gm = GameManager::Inst();
  // Once the level is complete the bomb just disappears, with no blast and no loss.
  if (!GamePlayScreen::IsComplete) {
    Vibrator::PlayVibration(1, 1);
    if (auto* sm = SoundManager::Inst()) sm->Play("BombBlast");
    auto dead = [](const Ref<Node>& r) { return !r.alive(); };
    // A second has passed since the lists were filled. Dead entries must go first, because the
    // steps below use the references without checking them.
    std::erase_if(_closeBall, dead);
    std::erase_if(_closeBomb, dead);
    std::erase_if(_aroundObjects, dead);
    // Balls already counted in the basket are spared the push.
    std::erase_if(_aroundObjects, [](const Ref<Node>& r) {
      auto* gem = r->GetComponent<GemController>();
      return gem && gem->IsEnter;
    });
    KeepFirstOccurrences(_closeBall);
    KeepFirstOccurrences(_closeBomb);
    KeepFirstOccurrences(_aroundObjects);
    // What remains is the outer ring: a ball at 6 is in both lists and stays only in the close
    // one, while a ball at 15 stays here and gets the flat push.
    if (!_closeBall.empty())
      std::erase_if(_aroundObjects, [this](const Ref<Node>& r) { return Contains(_closeBall, r.get()); });
    for (auto& r : _aroundObjects)
      if (auto* gem = r->GetComponent<GemController>()) gem->Add_Force_UpWard(0);
    // Each close bomb starts its own one-second growth, so a chain goes off step by step.
    for (auto& r : _closeBomb)
      if (auto* bomb = r->GetComponent<BombController>()) bomb->Increase_Bombs_Scale();
    if (!_closeBall.empty() && _isCollideBall && gm) {
      gm->Show_NoClick_Panel(true);
      for (auto& r : _closeBall)
        if (auto* gem = r->GetComponent<GemController>()) {
          // Only rotation stays frozen, so the z force of -1000 can carry the ball out of the
          // scene plane.
          if (auto* rb = gem->rigidBody.get()) rb->SetConstraints(engine::RigidbodyConstraints::Rotation);
          gem->Add_Force_UpWard(-1000);
        }
      RecordLoss(LossReason::Bomb);
      gm->Invoke("Is_LevelFailed", 2.5f);
    }
    // The first contact sets one collide flag and later contacts are ignored, so a bomb loses the
    // level through its ball or through the basket, not both.
    if (_isCollideBasket && _isBasket.alive() && gm) {
      if (auto* basket = _isBasket->GetComponent<BasketController>()) basket->Add_Force_UpWard(0);
      RecordLoss(LossReason::Bomb);
      gm->Invoke("Is_LevelFailed", 2.5f);
    }
    if (gm) {
      engine::Vec3 p = node()->position();
      if (Node* fx = engine::Instantiate(gm->bombExplosion, node()->parent())) fx->SetPosition({p.x, p.y, -5});
    }
  }
  world()->Destroy(node());
}

// ------------------------------------------------------------ spikes

void SpikesController::OnCollisionEnter(const engine::Collision& c) {
  Node* other = c.node;
  if (!other) return;
  // Pieces are made at scale 1.2, below this limit of 2, so they do not split again.
  if (other->CompareTag("Ball") && other->localScale().x >= 2) {
    auto* gem = other->GetComponent<GemController>();
    auto* grid = GridManager::Inst();
    auto* spawner = GenerateBall::Inst();
    // Two spike blocks touched in one step: the ball splits once.
    if (!gem || !grid || other->destroyPending()) return;
    // Colour, grey state and position are copied out before the ball is removed and destroyed,
    // since every piece needs them.
    _ballColor = gem->SetColor;
    _isColorEnable = gem->IsEnable;
    grid->RemoveBall(gem);
    _objPos = other->position();
    float s = other->localScale().x;
    const int pieces = spawner && !grid->gems.empty() ? 10 : 0;
    Ref<SplitStandIn> standIn(pieces > 0 ? SplitStandIn::Create(*other, pieces) : nullptr);
    world()->Destroy(other);
    auto& r = engine::SharedRandom();
    for (int i = 0; i < 10; ++i) {
      float a = r.Range(0.0f, 6.2831855f);
      float b = r.Range(0.0f, 6.2831855f);
      int pick = r.Range(0, static_cast<int>(grid->gems.size()));
      if (!spawner || grid->gems.empty()) continue;
      BallGenerateData data;
      data.onPlaced = [standIn](Node*) {
        if (SplitStandIn* st = standIn.get()) st->PieceDone();
      };
      data.parent = grid->ballParent;
      // Two separate angles spread the pieces over a square rather than a ring: at scale 3 each
      // lands within 1 unit of the centre in x and in y.
      data.position = {_objPos.x + s / 3 * std::sin(a), _objPos.y + s / 3 * std::cos(b), 0};
      data.scale = {1.2f, 1.2f, 1.2f};
      data.ballColor = _ballColor;
      data.isColorEnable = _isColorEnable;
      data.name = std::to_string(i);
      spawner->Generate_Ball(grid->gems[static_cast<std::size_t>(pick)], data);
    }
  } else if (other->CompareTag("Bomb")) {
    if (auto* bomb = other->GetComponent<BombController>()) bomb->Increase_Bombs_Scale();
  }
}

// ------------------------------------------------------------ split stand-in

SplitStandIn* SplitStandIn::Create(Node& ball, int pieces) {
  engine::World* w = ball.world();
  Node* n = w->CreateNode(ball.name() + " (split)", ball.parent());
  n->SetLocalPosition(ball.localPosition());
  n->SetLocalRotation(ball.localRotation());
  n->SetLocalScale(ball.localScale());
  // The picture only: what the renderer reads of the ball's shape.
  if (auto* from = ball.GetComponent<engine::ShapeRenderer>()) {
    auto* to = n->AddComponent<engine::ShapeRenderer>();
    to->kind = from->kind;
    to->style = from->style;
    to->color = from->color;
    to->polygon = from->polygon;
    to->sprite = from->sprite;
    to->visible = from->visible;
    to->SetEnabled(from->enabled());
  }
  auto* self = n->AddComponent<SplitStandIn>();
  self->waiting_ = pieces;
  if (auto* gm = GameManager::Inst()) gm->allObjectsGrid.emplace_back(n);
  return self;
}

void SplitStandIn::PieceDone() {
  if (--waiting_ == 0) world()->Destroy(node());
}

// ------------------------------------------------------------ rotator

void RotateZ::Update() {
  // Scaling by frame time keeps the speed independent of frame rate: at speed 40, a frame of 0.05
  // seconds adds 2 degrees.
  angle.z += world()->time().deltaTime * speed;
  node()->SetEulerAngles({-angle.x, -angle.y, -angle.z});
}

// ------------------------------------------------------------ catcher

void CheckColliderEnter::Catch(Node* other) {
  // One object can report several contacts in a step; after the first it is pending destruction
  // and is ignored.
  if (!other || other->destroyPending()) return;
  if (other->CompareTag("Ball")) {
    // Only the first ball out schedules the failure; later ones are just destroyed.
    if (!GamePlayScreen::IsOutOfBasket)
      if (auto* gm = GameManager::Inst()) {
        RecordLoss(LossReason::BallOut);
        gm->Invoke("Is_LevelFailed", 2.0f);
      }
    GamePlayScreen::IsOutOfBasket = true;
    world()->Destroy(other);
  } else if (other->CompareTag("Bomb") || other->CompareTag("Basket")) {
    world()->Destroy(other);
  }
}

}  // namespace game
