#pragma once
// A pin: pressed and dragged towards its handle, or tapped, it is pulled: it
// slides out along its axis as a trigger and is destroyed a second later. In a
// challenge each pull costs a move and restarts every ball's rest watch.
#include <vector>

#include "engine/physics/Physics.h"
#include "game/flow/SingletonComponent.h"
#include "game/level/GridManager.h"

namespace game {

class GamePlayScreen;

class StickController final : public SingletonComponent<StickController> {
 public:
  engine::Ref<GamePlayScreen> _gpsci;
  engine::Vec3 _startPos;
  engine::Vec3 _myLocalPos;
  engine::Vec3 _tempSaveMousePos;
  engine::Vec3 LastPos;
  engine::Vec3 FirstPos;
  int ID = 0;
  GridManager::Direction MyDirection = GridManager::Direction::Vertical;
  bool _isStickMove = false;
  engine::Ref<StickController> _clickedStick;
  std::vector<engine::Ref<engine::BoxCollider>> _myBoxColliders;

  void Set_My_Pos();
  /// Screen width ÷ (level root x scale × 5 × 100).
  float PerPixelMovement() const;
  /// The pull.
  void Move_Stick_On_Drag();
  void DestroyMySelf();

  // Own creation step: remembers the gameplay screen and registers the node.
  void Awake() override;
  void Start() override;
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnPointerClick(const engine::PointerEventData& e) override;
  const engine::MethodTable* Methods() const override;
  std::string_view TypeName() const override { return "StickController"; }

 private:
  engine::Vec3 PointerWorld(engine::Vec2 screen) const;
  void MoveStraight(const engine::Vec3& p);
  void MoveCross(const engine::Vec3& p);
};

/// A pin's grab handle: taps on it pull its pin, and drags from it drag the pin.
class PinHandleController final : public engine::Component {
 public:
  engine::Ref<StickController> _clickedStick;
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnPointerClick(const engine::PointerEventData& e) override;
  std::string_view TypeName() const override { return "PinHandleController"; }
};

/// True when a pin may not be touched: a challenge with no moves left.
bool NoMovesLeft();

}  // namespace game
