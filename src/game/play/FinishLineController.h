#pragma once
// The judge of a level: the trigger inside the basket counts coloured balls
// in, updates the progress text, dips the basket and decides win or loss.
#include <vector>

#include "engine/physics/Physics.h"
#include "game/flow/SingletonComponent.h"

namespace game {

class FinishLineController final : public SingletonComponent<FinishLineController> {
 public:
  engine::RigidbodyConstraints _constraints = engine::RigidbodyConstraints::None;
  int _count = 0;

 private:
  struct Resting {
    engine::Ref<engine::Node> ball;
    double since = 0;
    engine::Vec3 at;  // where it lay then
  };
  std::vector<Resting> _resting;  // balls lying in the mouth, since when and where

  void OnTriggerEnter(engine::Collider& other) override;
  /// Balls that come to rest in the basket's mouth, above the trigger (on top
  /// of a full basket), have entered too once no other ball is still to come:
  /// they are judged as if they had touched the trigger.
  void Update() override;
  std::string_view TypeName() const override { return "FinishLineController"; }
};

/// The progress text for counted of total balls: the integer percentage, never above 100.
std::string ProgressText(int counted, int total);

}  // namespace game
