#pragma once
// Internal: the state of one tween, shared by Tween.cpp and World.cpp.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/Node.h"
#include "engine/Tween.h"

namespace engine {

struct TweenState {
  Ref<Node> owner;
  float duration = 0;
  float elapsed = 0;
  Ease ease = kDefaultEase;
  int loops = 1;  // < 0: endless
  int completedLoops = 0;
  bool started = false;
  float stepRate = 0;     // poses a second (Tween::SetStepRate); 0: every frame
  float posedAt = -1;     // a stepped tween's last pose, and the run it was in
  int posedLoop = -1;
  std::uint64_t createdInStep = 0;
  std::function<void()> begin;              // captures start values
  std::function<void(float eased)> apply;   // eased progress 0..1
  std::function<void()> onComplete;
};

/// A started stepped tween: seconds of its own time to its next pose, or to
/// the end of the run (the next run starts posed at its beginning).
inline double TweenStepIn(const TweenState& t) {
  const double step = 1.0 / t.stepRate;
  const double next = std::min<double>((std::floor(t.elapsed / step) + 1) * step, t.duration);
  return std::max(0.0, next - t.elapsed);
}

}  // namespace engine
