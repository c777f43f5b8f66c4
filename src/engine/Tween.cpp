/*
 * Builds tweens as pairs of closures and hands them to the world, which steps them; the Tween
 * handle keeps only the world and an id. Each factory packs a begin closure that captures the
 * start value and an apply closure that poses the target for an eased progress. Setters look the
 * state up by id on each call, so they do nothing once the tween has left its slot.
 */
#include "engine/Tween.h"

#include "engine/TweenState.h"
#include "engine/World.h"

namespace engine {

float Evaluate(Ease ease, float t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    // The two halves meet at t = 0.5, where both formulas give 0.5.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
  }
  return t;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto* t = world_ ? world_->FindTween(id_) : nullptr) t->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops) {
  // Zero runs has no meaning for the step loop, so it is stored as one run.
  if (auto* t = world_ ? world_->FindTween(id_) : nullptr) t->loops = loops == 0 ? 1 : loops;
  return *this;
}

Tween& Tween::SetStepRate(float posesPerSecond) {
  if (auto* t = world_ ? world_->FindTween(id_) : nullptr) t->stepRate = posesPerSecond > 0 ? posesPerSecond : 0;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto* t = world_ ? world_->FindTween(id_) : nullptr) t->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) {
  // A handle can outlive its world, so the pointer is compared with the live world before it is
  // followed.
  if (world_ && World::Current() == world_) world_->KillTween(id_, complete);
}

bool Tween::IsActive() const { return world_ && World::Current() == world_ && world_->FindTween(id_) != nullptr; }

namespace tween {

static Tween Add(Node& owner, float duration, std::function<void()> begin, std::function<void(float)> apply) {
  auto s = std::make_unique<TweenState>();
  s->owner = Ref<Node>(&owner);
  s->duration = duration;
  s->begin = std::move(begin);
  s->apply = std::move(apply);
  World* w = owner.world();
  return Tween(w, w->AddTween(std::move(s)));
}

Tween Move(Node& node, const Vec3& to, float duration) {
  // The start value lives in shared storage because begin writes it and apply reads it later, from
  // two separate closures. The raw node pointer relies on the world checking that the owner is
  // alive before it calls either.
  auto from = std::make_shared<Vec3>();
  Node* n = &node;
  return Add(node, duration, [n, from] { *from = n->position(); },
             [n, from, to](float e) { n->SetPosition(Lerp(*from, to, e)); });
}

Tween LocalMove(Node& node, const Vec3& to, float duration) {
  auto from = std::make_shared<Vec3>();
  Node* n = &node;
  return Add(node, duration, [n, from] { *from = n->localPosition(); },
             [n, from, to](float e) { n->SetLocalPosition(Lerp(*from, to, e)); });
}

Tween RotateWorldAdd(Node& node, const Vec3& degrees, float duration) {
  auto from = std::make_shared<Quat>();
  Node* n = &node;
  // Scaling the angles, rather than blending towards an end rotation, keeps full turns: 360
  // degrees at e = 0.5 is half a turn, although start and end look the same.
  return Add(node, duration, [n, from] { *from = n->rotation(); },
             [n, from, degrees](float e) { n->SetRotation(Quat::Euler(degrees * e) * *from); });
}

Tween Scale(Node& node, const Vec3& to, float duration) {
  auto from = std::make_shared<Vec3>();
  Node* n = &node;
  return Add(node, duration, [n, from] { *from = n->localScale(); },
             [n, from, to](float e) { n->SetLocalScale(Lerp(*from, to, e)); });
}

Tween Value(Node& owner, float from, float to, float duration, std::function<void(float)> set) {
  return Add(owner, duration, nullptr, [from, to, set = std::move(set)](float e) { set(from + (to - from) * e); });
}

Tween To(Node& owner, std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  auto from = std::make_shared<float>(0.0f);
  return Add(owner, duration, [from, get = std::move(get)] { *from = get(); },
             [from, to, set = std::move(set)](float e) { set(*from + (to - *from) * e); });
}

}  // namespace tween
}  // namespace engine
