/*
 * Switches components on and off, and hands their delayed calls and coroutines to the world that
 * keeps them.
 */
#include "engine/Component.h"

#include "engine/Node.h"
#include "engine/World.h"

namespace engine {

bool Component::isActiveAndEnabled() const { return enabled_ && node_ && node_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake, or under an inactive node, only the flag changes and no callback runs here.
  if (!awoken_ || !node_ || !node_->activeInHierarchy()) return;
  if (enabled) {
    OnEnable();
    // startQueued_ stops a second queue entry when the component is switched off and on again
    // before its Start.
    if (!started_ && !startQueued_) {
      startQueued_ = true;
      world()->startQueue_.push_back(this);
    }
  } else {
    OnDisable();
  }
}

void Component::Invoke(std::string_view method, float delaySeconds) {
  world()->ScheduleInvoke(*this, method, delaySeconds, -1.0f);
}

void Component::InvokeRepeating(std::string_view method, float delaySeconds, float rateSeconds) {
  world()->ScheduleInvoke(*this, method, delaySeconds, rateSeconds);
}

// Cancels by moving the epoch on, without searching the world's calls as the overload by name
// does.
void Component::CancelInvoke() { ++invokeEpoch_; }

void Component::CancelInvoke(std::string_view method) { world()->CancelInvokes(*this, method); }

bool Component::IsInvoking(std::string_view method) const { return world()->IsInvoking(*this, method); }

RoutineId Component::StartCoroutine(Routine routine) { return world()->StartRoutine(*this, std::move(routine)); }

void Component::StopCoroutine(RoutineId id) { world()->StopRoutine(id); }

void Component::StopAllCoroutines() { world()->StopRoutinesOf(*this); }

}  // namespace engine
