#pragma once
// Tweens: animations of a value, position, rotation, scale or fill over time.
// Every tween belongs to a node; it ends quietly (no completion) when that node
// is destroyed. A tween starts in the tween step of the frame it was made in,
// capturing its start value there, and advances by each later frame's time.
#include <cstdint>
#include <functional>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Node;
class World;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };
/// The tween library's default easing.
constexpr Ease kDefaultEase = Ease::OutQuad;
float Evaluate(Ease ease, float t);

struct TweenId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool operator==(const TweenId&) const = default;
};

/// Handle to a running tween; all calls are no-ops once the tween has ended.
class Tween {
 public:
  Tween() = default;
  Tween(World* world, TweenId id) : world_(world), id_(id) {}

  Tween& SetEase(Ease ease);
  /// loops < 0: restart for ever; otherwise the number of runs (1 = once).
  Tween& SetLoops(int loops);
  /// A decorative loop: posed only at multiples of 1/posesPerSecond of its
  /// run, so the frames between need not run and the window rests. 0: every frame.
  Tween& SetStepRate(float posesPerSecond);
  Tween& OnComplete(std::function<void()> callback);
  /// Ends the tween; with complete true it jumps to the end and runs its callback.
  void Kill(bool complete = false);
  bool IsActive() const;
  TweenId id() const { return id_; }

 private:
  World* world_ = nullptr;
  TweenId id_;
};

namespace tween {
/// World position to `to` over duration seconds.
Tween Move(Node& node, const Vec3& to, float duration);
/// Local position to `to`.
Tween LocalMove(Node& node, const Vec3& to, float duration);
/// Adds Euler degrees about the world axes over duration.
Tween RotateWorldAdd(Node& node, const Vec3& degrees, float duration);
/// Local scale to `to`.
Tween Scale(Node& node, const Vec3& to, float duration);
/// A float from `from` to `to`, handed to set each step; owned by `owner`.
Tween Value(Node& owner, float from, float to, float duration, std::function<void(float)> set);
/// A float read by get when the tween starts and driven to `to` (fill amounts, sliders).
Tween To(Node& owner, std::function<float()> get, std::function<void(float)> set, float to, float duration);
}  // namespace tween

}  // namespace engine
