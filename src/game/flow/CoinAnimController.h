#pragma once
// One coin of a coin shower: a short burst away from where it was made, then,
// once launched, a curved flight to the open popup's coin counter. Positions
// are canvas units (the coins are interface objects under the canvas).
#include "engine/Component.h"
#include "engine/Math.h"

namespace game {

class CoinAnimController final : public engine::Component {
 public:
  float _count = 0;                    // flight progress, 0..1
  static constexpr float Speed = 1.5f; // progress per second
  engine::Vec3 _startPoint, _middlePoint, _targetPos;
  bool StartMoving = false;

  /// The burst: 0.08 s to a random point near the coin.
  void Move_Anim();
  /// The burst target: the coin's point plus half a unit-disc draw (in world units).
  engine::Vec3 Get_Random_Pos();
  /// The coin's centre, canvas units (z = 1).
  engine::Vec3 CanvasPosition() const;
  void SetCanvasPosition(engine::Vec3 p);

  void Start() override;
  void Update() override;
  std::string_view TypeName() const override { return "CoinAnimController"; }
};

/// Canvas units per world unit: the camera shows 32 world units over the canvas's 1920.
constexpr float kCanvasPerWorldUnit = 60.0f;
/// The canvas centre of a node with a rectangle (z = 1), or the origin without one.
engine::Vec3 CanvasPoint(const engine::Node* node);

}  // namespace game
