#pragma once
// The real game's object graph in a world: services must be installed first
// (platform::Install). Used by the app, the simulator, the tools and tests.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/World.h"

namespace game {

struct RuntimeOptions {
  std::string assetRoot;           // empty: keep the current root
  std::optional<std::uint64_t> seed;
  int templateLoadLatencyFrames = 1;
  int instanceLatencyFrames = 0;
  bool buildScene = true;          // false: physics and templates only (tests build their own)
  bool openLaunchScreen = true;    // false: no first-scene controller (the simulator opens a level itself)
  bool firstTips = true;           // false: no first-time tip cards (proofs that tap pins on their own)
};

/// Resets every class-wide value of the game (a new scene is starting).
void ResetGameStatics();

class GameRuntime {
 public:
  explicit GameRuntime(const RuntimeOptions& options = {});
  ~GameRuntime();
  GameRuntime(const GameRuntime&) = delete;
  GameRuntime& operator=(const GameRuntime&) = delete;

  engine::World& world() { return *world_; }
  /// Runs frames of the headless frame time for `seconds` of game time.
  void Run(float seconds);

 private:
  std::unique_ptr<engine::World> world_;
};

}  // namespace game
