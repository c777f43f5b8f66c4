#pragma once
// The hint hand: it moves over the pin to pull next, from StartPos to EndPos,
// again and again, until a pull removes it. Positions are in the level root's
// frame, so the hand points at its pin whatever the fit scale.
#include "game/flow/SingletonComponent.h"

namespace game {

class TutorialController final : public SingletonComponent<TutorialController> {
 public:
  engine::Vec3 EndPos;
  engine::Vec3 StartPos;
  int ID = 0;

  /// Puts the hand at the start of path (level units) for pin id, in front of the level.
  void Place(int id, const engine::Vec3& start, const engine::Vec3& end);

  // Own creation step: registers the node with the level's objects.
  void Awake() override;
  void Start() override;
  std::string_view TypeName() const override { return "TutorialController"; }
};

}  // namespace game
