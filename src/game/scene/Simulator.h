#pragma once
// Plays one level headless through the real game objects: pins are pulled by
// taps on the pin through the pointer path, and the run stops at the first
// outcome call. The same request and seed give the same result.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

struct SimRequest {
  int level = 1;                     // LevelNumber (basic) or BonusLevel (challenge)
  int mode = 0;                      // 0 basic, 1 challenge
  std::vector<int> pulls;            // pin ids, in order
  bool solution = false;             // pull the level's hint steps in ascending id order
  float gap = 1.0f;                  // seconds between pulls (and before the first)
  float gapMax = 0;                  // > gap: each gap drawn anew in [gap, gapMax] (an uneven player)
  float frameMin = 0;                // > 0: each frame lasts a time drawn in [frameMin, frameMax],
  float frameMax = 0;                //   as in the window; physics keeps its fixed step
  float maxSeconds = 30.0f;          // game time limit from the start
  std::uint64_t seed = 1;
  std::string assetRoot;             // empty: current root
  std::string dataDir;               // its store is read into memory and never written; empty: a fresh one
  int multiplayer = 0;               // LevelMultiplayer
  bool openLevel = true;             // false: the session starts with no screen shown
  bool firstTips = false;            // show first-time tip cards (pictures); proofs play without them
  // Generator proofs only (replays keep 0): 1 ends the run once its win is
  // certain (every ball counted, the win called for, no loss pending); 2 also
  // ends it once a loss is pending, for runs that must win.
  int endEarly = 0;
};

struct SimResult {
  int level = 0;
  std::string mode;                  // "basic" or "challenge"
  std::string outcome = "undecided"; // "won", "lost" or "undecided"
  std::string outcomeCall;           // the call that decided it, or ""
  double simSeconds = 0;
  std::int64_t frames = 0;
  int totalBalls = 0;
  int counted = 0;
  std::string progressText;
  int movesLeft = 0;
  std::vector<int> pulled;
  std::vector<int> skipped;          // pins that were gone or covered at their turn
  int ballsAlive = 0;
  std::string levelPath;
  bool built = false;                // construction finished
  bool endedEarly = false;           // stopped by endEarly before the outcome call
};

/// A level opened headless on its own services (an in-memory store, seeded from
/// the data folder's when one is given, a fixed clock): the simulator and the
/// picture tool use it. Nothing it does is written to a file.
class LevelSession {
 public:
  explicit LevelSession(const SimRequest& request);
  ~LevelSession();
  LevelSession(const LevelSession&) = delete;
  LevelSession& operator=(const LevelSession&) = delete;

  engine::World& world();
  /// Runs frames until construction has finished or maxSeconds pass; true when playable.
  bool RunUntilPlayable(float maxSeconds);
  /// Taps a point of pin `id` that nothing covers; false when the pin is gone, pulled or covered.
  bool TapPin(int id);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Called after every frame of a run, once the level is built.
using FrameObserver = std::function<void(engine::World&)>;
/// Runs the level; platform services must be installed unless dataDir is set.
SimResult Simulate(const SimRequest& request, const FrameObserver& observe = {});
/// One JSON line.
std::string ToJson(const SimResult& result);

}  // namespace game
