#pragma once
// Shared helpers for the play tests: fixture levels in a temporary asset root,
// platform services over a memory store, a level driven through the real
// runtime (the one `drovix sim` uses), pointer gestures in world units, and
// log capture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/World.h"
#include "game/scene/GameRuntime.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/ads/SimulatedAds.h"

namespace game {
class GemController;
class StickController;
class GridManager;
class GamePlayScreen;
class GameManager;
}  // namespace game

namespace play_test {

/// Text of tests/game/play/fixtures/<name>.json (fails the test when missing).
std::string FixtureText(const std::string& name);
/// The same, parsed, for tests that vary a fixture.
nlohmann::json FixtureJson(const std::string& name);
/// A level point {"x", "y", "z"}.
nlohmann::json Pt(float x, float y, float z = 0);
/// A pin (or border line, or hint step) record with these points.
nlohmann::json Line(int id, std::vector<nlohmann::json> points);
/// A ball record of radius r; grey when enabled is false.
nlohmann::json Ball(float x, float y, float r = 0.5f, bool enabled = true);

/// A temporary asset root, laid out as the game loads levels; removed on destruction.
class FixtureAssets {
 public:
  FixtureAssets();
  ~FixtureAssets();
  FixtureAssets(const FixtureAssets&) = delete;
  FixtureAssets& operator=(const FixtureAssets&) = delete;

  /// Level_Data/GeneratedLevel_<n>.json from a fixture file.
  void Basic(int n, const std::string& fixture) { BasicText(n, FixtureText(fixture)); }
  /// BonusLevel_Data/GeneratedChallengeLevel_<n>.json from a fixture file.
  void Challenge(int n, const std::string& fixture) { ChallengeText(n, FixtureText(fixture)); }
  void BasicText(int n, const std::string& json);
  void BasicJson(int n, const nlohmann::json& level) { BasicText(n, level.dump()); }
  void ChallengeJson(int n, const nlohmann::json& level) { ChallengeText(n, level.dump()); }
  void ChallengeText(int n, const std::string& json);
  const std::string& root() const { return root_; }

 private:
  void Write(const std::string& relative, const std::string& text);
  std::string root_;
};

/// Installs a memory store and a fake clock for the scope, restoring the previous services.
class ServicesScope {
 public:
  ServicesScope();
  ~ServicesScope();
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;
  platform::KeyValueStore& store() { return *store_; }
  platform::RecordingHaptics& haptics() { return haptics_; }
  /// Simulated networks that fill (script the next rewarded with ads().NextRewarded).
  platform::ads::SimulatedAds& ads() { return ads_; }

 private:
  platform::Services saved_;
  std::unique_ptr<platform::KeyValueStore> store_;
  platform::FakeClock clock_;
  platform::RecordingHaptics haptics_;
  platform::ads::SimulatedAds ads_;
};

struct LoggedLine {
  platform::LogLevel level;
  std::string subsystem;
  std::string message;
};

/// Captures every log line (debug and up) for its lifetime.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  /// Lines whose message contains text.
  int Count(std::string_view text) const;
  std::vector<LoggedLine> lines;

 private:
  platform::LogSink previous_;
  platform::LogLevel previousLevel_;
};

/// An outcome call and the game time it ran at.
struct Outcome {
  std::string call;
  double time = 0;
};

struct LevelOptions {
  int number = 1;           // LevelNumber (basic) or BonusLevel (challenge)
  bool challenge = false;
  std::optional<int> coins;  // MyCoin before the level opens
  std::uint64_t seed = 1;
  int loadLatencyFrames = 1;
  bool firstTips = false;    // the first-time tip cards (they take the first tap)

  static LevelOptions Basic(int number, std::optional<int> coins = std::nullopt) {
    LevelOptions o;
    o.number = number;
    o.coins = coins;
    return o;
  }
  static LevelOptions Challenge(int number) {
    LevelOptions o;
    o.number = number;
    o.challenge = true;
    return o;
  }
};

/// One level opened on the gameplay screen of a fresh runtime. Services and the
/// asset root must outlive it.
class PlayLevel {
 public:
  PlayLevel(const FixtureAssets& assets, const LevelOptions& options = {});
  ~PlayLevel();

  engine::World& world() { return runtime_->world(); }
  game::GridManager& grid();
  game::GamePlayScreen* screen();
  game::GameManager& gm();

  /// Runs frames until construction has finished; false when it did not within maxSeconds.
  bool Build(float maxSeconds = 2);
  /// Runs frames of the headless frame time for seconds of game time.
  void Run(float seconds);
  /// Runs frames until pred holds (tested before each frame); false on timeout.
  bool RunUntil(const std::function<bool()>& pred, float maxSeconds);
  double now() { return world().time().time; }

  /// Every outcome call so far, in order.
  const std::vector<Outcome>& outcomes() const { return outcomes_; }
  /// The first outcome call, or nullptr.
  const Outcome* firstOutcome() const { return outcomes_.empty() ? nullptr : &outcomes_.front(); }

  /// The live pin with this id (not being destroyed), or nullptr.
  game::StickController* Pin(int id);
  /// Live balls (not being destroyed), in list order.
  std::vector<game::GemController*> Balls();

  /// Screen pixels of a world point, through the scene camera.
  engine::Vec2 Screen(const engine::Vec3& world);
  void Press(const engine::Vec3& world);
  void MoveTo(const engine::Vec3& world);
  void Release(const engine::Vec3& world);
  /// A world point on the pin's axis where a press reaches the pin (its handle covers one end).
  engine::Vec3 PressPoint(game::StickController& pin);
  /// Press and release on the pin's body (not its handle), then one frame.
  void Tap(game::StickController& pin);
  /// Press on the pin's centre, drag by delta (world units) over a few frames, release.
  void Drag(game::StickController& pin, const engine::Vec3& delta);
  /// Press and release on the centre of a UI widget, then one frame.
  void ClickUi(engine::Node* widget);
  /// What a press at this world point would reach.
  engine::Node* PickAt(const engine::Vec3& world);

 private:
  std::unique_ptr<game::GameRuntime> runtime_;
  std::vector<Outcome> outcomes_;
};

/// True when a and b name the same angle (degrees, modulo 360) within tol.
bool SameAngle(float a, float b, float tol = 0.05f);

}  // namespace play_test
