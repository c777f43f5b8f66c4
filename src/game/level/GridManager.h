#pragma once
// Level construction: turns levelData into the playable scene over several
// frames (walls and spikes, then pins, basket, bombs and balls, then the ball
// total and the fit to the play area).
#include <memory>
#include <vector>

#include "engine/Assets.h"
#include "engine/Templates.h"
#include "game/flow/SingletonComponent.h"

namespace game {

class GemController;
struct GemFlags;

/// An entry of the level's ball list. A destroyed ball stays in the list and
/// its flags read as they were when it went.
struct GemHandle {
  engine::Ref<GemController> ball;
  std::shared_ptr<GemFlags> flags;
  GemController* get() const;
  bool alive() const;
  bool IsEnter() const;
  bool IsEnable() const;
  bool IsFailed() const;
};

class GridManager final : public SingletonComponent<GridManager> {
 public:
  enum class Direction { Vertical = 0, Horizontal = 1, Cross = 2 };

  // Scene values, read by construction.
  engine::Ref<engine::Node> borderParent, stickParent, ballParent, basketParent, spikeParent, bombsParent;
  engine::TemplateRef hand, pinHandle, pinExtend;
  engine::AssetReference bombObj, border1, border2, spike, basketObj;
  std::vector<engine::AssetReference> gems;
  engine::Ref<engine::Node> thisTrans;  // the level root

  // Set by construction.
  engine::Vec3 offSet;
  std::vector<GemHandle> allBalls;
  int TotalBalls = 0;
  Direction _direction = Direction::Vertical;
  /// True once the current construction has finished (the level is playable).
  bool levelReady = false;
  /// Constructions finished so far (a driver waits for the next one).
  int levelsBuilt = 0;

  /// The construction routine; the gameplay screen runs it on this component.
  engine::Routine Create_Grid();
  /// A grab handle for pin `parent` at world pos with world Euler angles rotation.
  void Generate_Handle(const engine::Vec3& pos, const engine::Vec3& rotation, engine::Node* parent);

  /// Drops a ball from the list (a big ball split by spikes).
  void RemoveBall(const GemController* ball);
  std::string_view TypeName() const override { return "GridManager"; }
};

}  // namespace game
