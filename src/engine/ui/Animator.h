#pragma once
// A small animation player: named clips with a pose function and events at
// times; triggers start clips. Popups, toasts and the hint button use it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {

struct AnimationClip {
  std::string name;
  float length = 1;                                 // seconds
  bool loop = false;
  std::function<void(float t)> pose;                // t in seconds since the clip began
  std::vector<std::pair<float, std::function<void()>>> events;  // fired once per run at their time
  /// Poses a second for a decorative loop: it is posed at multiples of
  /// 1/stepRate only, and the frames between need not run (the window rests).
  /// 0: posed every frame.
  float stepRate = 0;
};

class Animator final : public Component {
 public:
  void AddClip(AnimationClip clip) { clips_.push_back(std::move(clip)); }
  /// Binds a trigger name to a clip name.
  void BindTrigger(std::string trigger, std::string clip) { triggers_.push_back({std::move(trigger), std::move(clip)}); }
  /// Starts the clip bound to the trigger (unknown triggers are ignored).
  void SetTrigger(std::string_view trigger);
  /// Starts a clip by name from its beginning.
  void Play(std::string_view clip);
  /// Clip played when the animator first starts (empty: none).
  std::string defaultClip;

  const std::string& currentClip() const { return current_; }
  float clipTime() const { return time_; }
  std::string_view TypeName() const override { return "Animator"; }

  void Start() override;
  void Update() override;
  /// While a clip runs: a looping one, one not at its end, or events still to fire.
  bool KeepsTicking() const override;
  /// A stepped clip with no events left: the time to its next pose.
  double SecondsToNextStep() const override;

 private:
  const AnimationClip* Find(std::string_view name) const;
  std::vector<AnimationClip> clips_;
  std::vector<std::pair<std::string, std::string>> triggers_;
  std::string current_;
  float time_ = 0;
  std::size_t nextEvent_ = 0;
  float posedAt_ = -1;  // clip time of a stepped clip's last pose
};

}  // namespace engine
