#pragma once
// Bombs, spike blocks, rotators and the out-of-bounds catcher.
#include <vector>

#include "engine/Tween.h"
#include "engine/Visual.h"
#include "engine/physics/Physics.h"
#include "game/flow/SingletonComponent.h"

namespace game {

class BombController final : public SingletonComponent<BombController> {
 public:
  bool _isCollideBall = false;
  bool _isCollideBasket = false;
  bool _isScaling = false;
  std::vector<engine::Ref<engine::Node>> _aroundObjects;  // balls within 20
  std::vector<engine::Ref<engine::Node>> _closeBall;      // balls within 10
  std::vector<engine::Ref<engine::Node>> _closeBomb;      // other bombs within 10
  engine::Ref<engine::Node> _isBasket;
  engine::Ref<engine::ShapeRenderer> meshRenderer;

  /// Starts the explosion: the bomb turns red and grows for a second.
  void Increase_Bombs_Scale();
  /// The blast, when the growth ends.
  void OnCompleteScaling();

  void Start() override;
  void OnCollisionEnter(const engine::Collision& c) override;
  std::string_view TypeName() const override { return "BombController"; }
};

class SpikesController final : public engine::Component {
 public:
  engine::Vec3 _objPos;
  engine::Color _ballColor;
  bool _isColorEnable = false;
  void OnCollisionEnter(const engine::Collision& c) override;
  std::string_view TypeName() const override { return "SpikesController"; }
};

/// Draws a split big ball where it was until its pieces are all placed: the
/// ball leaves the physics and the ball list at once, but pieces whose
/// template is not loaded yet arrive frames later, and the ball must not
/// vanish in between. It has no collider and no tag; the level takes it down
/// with its other objects.
class SplitStandIn final : public engine::Component {
 public:
  /// A visual copy of `ball` under the same parent, waiting for `pieces` pieces.
  static SplitStandIn* Create(engine::Node& ball, int pieces);
  /// One piece was placed (or will never be): the last one takes the stand-in away.
  void PieceDone();
  int waiting() const { return waiting_; }
  std::string_view TypeName() const override { return "SplitStandIn"; }

 private:
  int waiting_ = 0;
};

class RotateZ final : public engine::Component {
 public:
  engine::Vec3 angle;
  float speed = 40;  // degrees per second
  void Start() override { angle = node()->eulerAngles(); }
  void Update() override;
  bool KeepsTicking() const override { return speed != 0; }
  std::string_view TypeName() const override { return "RotateZ"; }
};

class CheckColliderEnter final : public SingletonComponent<CheckColliderEnter> {
 public:
  void OnCollisionEnter(const engine::Collision& c) override { Catch(c.node); }
  void OnTriggerEnter(engine::Collider& other) override { Catch(other.node()); }
  std::string_view TypeName() const override { return "CheckColliderEnter"; }

 private:
  void Catch(engine::Node* other);
};

}  // namespace game
