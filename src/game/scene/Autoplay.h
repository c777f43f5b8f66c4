#pragma once
// Plays the whole app headless as a player would, through the pointer path
// only: waits out the launch screen, claims the daily reward, presses play,
// solves each level by its hint steps and presses the popups' buttons. It
// stops after a number of basic levels, or when the flow gets stuck.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

struct AutoplayOptions {
  int levels = 10;             // basic levels to finish (challenges come on top)
  bool watchAds = false;       // take every reward offer that needs an advert
  float gap = 1.0f;            // seconds between pin pulls
  float stuckSeconds = 90.0f;  // game time without progress before the flow counts as stuck
};

/// One finished level, as the player left it.
struct AutoplayLevel {
  int number = 0;        // LevelNumber for basic levels, BonusLevel for challenges
  std::string mode;      // "basic" or "challenge"
  std::string outcome;   // "won", "lost", or "retried" (a level that did not end, played again)
  int coins = 0;         // balance when the player moved on
};

struct AutoplayResult {
  bool ok = false;
  std::string stuck;     // what the flow was waiting for, when not ok
  int basicWon = 0, challengesWon = 0, losses = 0;
  double simSeconds = 0;
  std::vector<AutoplayLevel> levels;
};

/// Runs the world (a scene built with the launch screen) until options.levels
/// basic levels are won or the flow is stuck. onLevel is told each level as it ends.
AutoplayResult Autoplay(engine::World& world, const AutoplayOptions& options,
                        const std::function<void(const AutoplayLevel&, const AutoplayResult&)>& onLevel = {});

/// The same player for a loop that runs the frames itself (a window, the
/// browser page): after each frame, AfterFrame acts as the player would.
class AutoplayDriver {
 public:
  /// Starts on the world's next frame; the world must outlive the driver.
  AutoplayDriver(engine::World& world, AutoplayOptions options,
                 std::function<void(const AutoplayLevel&, const AutoplayResult&)> onLevel = {});
  ~AutoplayDriver();
  AutoplayDriver(const AutoplayDriver&) = delete;
  AutoplayDriver& operator=(const AutoplayDriver&) = delete;
  /// Call after each frame. False once the levels are won or the flow is stuck.
  bool AfterFrame();
  /// So far; final once AfterFrame has returned false.
  const AutoplayResult& result() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace game
