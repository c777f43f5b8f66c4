#pragma once
// Internal: the state of one tween, shared by Tween.cpp and World.cpp.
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
  std::uint64_t createdInStep = 0;
  std::function<void()> begin;              // captures start values
  std::function<void(float eased)> apply;   // eased progress 0..1
  std::function<void()> onComplete;
};

}  // namespace engine
