#pragma once
// A player left looking at a level where nothing moves any more gets a hint
// that retrying is an option: once the level has had its first pull and no
// ball or bomb has moved for 5 s while the level is undecided, the retry
// button pulses (a looping scale tween owned by the button). It stops as soon
// as something moves or the level ends. Before the first pull nothing moves
// anyway, and the hint button's own attention pulse speaks then.
#include <vector>

#include "engine/Component.h"
#include "engine/Tween.h"

namespace game {

class RetryNudge final : public engine::Component {
 public:
  /// Seconds of rest after which the retry button pulses.
  static constexpr float kRestSeconds = 5.0f;
  /// World units a ball or bomb must move from where the rest began to count as moving.
  static constexpr float kMoveEpsilon = 0.05f;

  engine::Ref<engine::Node> retryBtn;

  /// The retry button is pulsing.
  bool pulsing() const { return pulse_.IsActive(); }

  void Update() override;
  std::string_view TypeName() const override { return "RetryNudge"; }

 private:
  /// True when a pin slides or a ball or bomb has left the place the rest began at.
  bool SomethingMoved();
  void StartPulse(engine::Node& button);
  void StopPulse();

  bool pulled_ = false;
  float still_ = 0;
  std::vector<float> restAt_;
  engine::Tween pulse_;
};

}  // namespace game
