#pragma once
// The basket: places the progress text under itself, dips for every counted
// ball, and is thrown aside by a bomb.
#include "engine/Tween.h"
#include "engine/physics/Physics.h"
#include "game/flow/SingletonComponent.h"

namespace game {

class BasketController final : public SingletonComponent<BasketController> {
 public:
  engine::Tween _moveTween;
  engine::Vec3 MyPosition;

  void Set_My_Pos();
  void Bouncing_Basket();
  void Set_Basket_Default_Position();
  void Add_Force_UpWard(float forceZ);

  void Start() override { Invoke("Set_My_Pos", 0.5f); }
  const engine::MethodTable* Methods() const override;
  std::string_view TypeName() const override { return "BasketController"; }
};

}  // namespace game
