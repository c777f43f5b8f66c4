#include "engine/ui/Animator.h"

#include "engine/World.h"

namespace engine {

const AnimationClip* Animator::Find(std::string_view name) const {
  for (auto& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

void Animator::SetTrigger(std::string_view trigger) {
  for (auto& [t, clip] : triggers_)
    if (t == trigger) {
      Play(clip);
      return;
    }
}

void Animator::Play(std::string_view clip) {
  const AnimationClip* c = Find(clip);
  if (!c) return;
  current_ = c->name;
  time_ = 0;
  nextEvent_ = 0;
  if (c->pose) c->pose(0);
}

void Animator::Start() {
  if (!defaultClip.empty() && current_.empty()) Play(defaultClip);
}

bool Animator::KeepsTicking() const {
  if (current_.empty()) return false;
  const AnimationClip* c = Find(current_);
  return c && (c->loop || time_ < c->length || nextEvent_ < c->events.size());
}

void Animator::Update() {
  if (current_.empty()) return;
  const AnimationClip* c = Find(current_);
  if (!c) return;
  std::string playing = current_;
  time_ += world()->time().deltaTime;
  // Events in time order; an event may start another clip, which ends this pass.
  while (nextEvent_ < c->events.size() && c->events[nextEvent_].first <= time_) {
    auto fn = c->events[nextEvent_++].second;
    Ref<Component> self(this);
    if (fn) fn();
    if (!self.alive() || current_ != playing || time_ == 0) return;
  }
  if (time_ >= c->length) {
    if (c->loop) {
      time_ -= c->length;
      nextEvent_ = 0;
    } else {
      time_ = c->length;
    }
  }
  if (c->pose) c->pose(time_);
}

}  // namespace engine
