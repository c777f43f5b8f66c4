#include "engine/ui/Animator.h"

#include <cmath>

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
  posedAt_ = 0;
  if (c->pose) c->pose(0);
}

void Animator::Start() {
  if (!defaultClip.empty() && current_.empty()) Play(defaultClip);
}

namespace {
// A stepped clip's pose time: the last multiple of the step at or before t.
float StepStart(float t, float rate) { return std::floor(t * rate) / rate; }
}  // namespace

bool Animator::KeepsTicking() const {
  if (current_.empty()) return false;
  const AnimationClip* c = Find(current_);
  if (!c) return false;
  bool running = c->loop || time_ < c->length || nextEvent_ < c->events.size();
  return running && (c->stepRate <= 0 || nextEvent_ < c->events.size());
}

double Animator::SecondsToNextStep() const {
  const AnimationClip* c = current_.empty() ? nullptr : Find(current_);
  if (!c || c->stepRate <= 0 || (!c->loop && time_ >= c->length)) return kNoStep;
  // The next pose, or the end of the clip (a loop's next run starts posed at 0).
  float next = std::min(StepStart(time_, c->stepRate) + 1 / c->stepRate, c->length);
  return std::max(0.0, static_cast<double>(next) - time_);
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
  if (!c->pose) return;
  if (c->stepRate <= 0) {
    c->pose(time_);
    return;
  }
  // A clip that has ended shows its last pose.
  float at = !c->loop && time_ >= c->length ? c->length : StepStart(time_, c->stepRate);
  if (at == posedAt_) return;
  posedAt_ = at;
  c->pose(at);
}

}  // namespace engine
