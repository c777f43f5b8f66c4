#include "game/scene/Simulator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Camera.h"
#include "engine/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/GridManager.h"
#include "game/level/LevelDataManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/GemController.h"
#include "game/play/Hazards.h"
#include "game/play/StickController.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/PlayerInput.h"
#include "platform/Services.h"

namespace game {

namespace {

// Frame times and uneven gaps come from their own stream, so they never shift
// the game's shared random draws.
class TimingStream {
 public:
  explicit TimingStream(std::uint64_t seed) : state_(seed ^ 0x7f4a7c159e3779b9ull) {}
  /// Uniform in [a, b]; a when b <= a.
  double Uniform(double a, double b) {
    if (!(b > a)) return a;
    state_ += 0x9e3779b97f4a7c15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return a + (b - a) * static_cast<double>(z >> 11) * 0x1.0p-53;
  }

 private:
  std::uint64_t state_;
};

// The outcome a run can no longer escape, for requests that end early. A
// called-for win fires 1.5 s after the last ball is counted, and no loss can
// be called for after that with a shorter delay; a pending loss usually wins
// the race, so only runs that must win may stop at one.
bool EndEarly(int level, SimResult& result) {
  auto* gm = GameManager::Inst();
  if (!gm) return false;
  const bool losing = gm->IsInvoking("Is_LevelFailed");
  const char* win = GameManager::CurrentMode == CurrentModes::Challenge ? "Is_Complete_ChallengeLvl" : "Is_Level_Complete";
  if (!losing && GamePlayScreen::IsComplete && gm->IsInvoking(win)) {
    result.outcomeCall = win;
  } else if (losing && level >= 2) {
    result.outcomeCall = "Is_LevelFailed";
  } else {
    return false;
  }
  result.endedEarly = true;
  return true;
}

// Where every ball and bomb is (and how big each bomb is: a lit one grows),
// sampled now and then once the last pin is gone: when two samples agree and
// no outcome is pending, nothing can move any more and the run is undecided.
class StillWatch {
 public:
  /// True when the scene did not move since the last sample.
  bool Still(engine::World& w) {
    std::vector<float> now;
    if (auto* grid = GridManager::Inst())
      for (auto& g : grid->allBalls)
        if (auto* ball = g.get()) {
          const engine::Vec3 p = ball->node()->position();
          now.insert(now.end(), {p.x, p.y});
        }
    for (auto* bomb : w.FindObjectsOfType<BombController>()) {
      const engine::Vec3 p = bomb->node()->position();
      now.insert(now.end(), {p.x, p.y, bomb->node()->lossyScale().x, bomb->_isScaling ? 1.0f : 0.0f});
    }
    bool still = now.size() == last_.size();
    for (std::size_t i = 0; still && i < now.size(); ++i) still = std::fabs(now[i] - last_[i]) < kStill;
    last_ = std::move(now);
    return still;
  }

 private:
  static constexpr float kStill = 0.005f;  // world units between samples
  std::vector<float> last_;
};

// The store of dataDir read into memory; an empty one when there is none.
std::unique_ptr<platform::KeyValueStore> CopyOfStore(const std::string& dataDir) {
  if (dataDir.empty()) return platform::MakeMemoryStore();
  const std::string path = dataDir + "/prefs.sqlite3";
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return platform::MakeMemoryStore();
  auto file = platform::OpenSqliteStoreReadOnly(path);
  return file ? platform::CopyToMemoryStore(*file) : platform::MakeMemoryStore();
}

}  // namespace

struct LevelSession::Impl {
  std::unique_ptr<platform::KeyValueStore> store;
  platform::FakeClock clock{{2026, 6, 1, 12, 0, 0}};
  std::unique_ptr<platform::ScopedServices> scope;
  std::unique_ptr<GameRuntime> runtime;
};

LevelSession::LevelSession(const SimRequest& req) : impl_(std::make_unique<Impl>()) {
  // A session plays on a copy: it sets the level counters, rewards coins and
  // reschedules reminders, none of which may reach the player's store.
  impl_->store = CopyOfStore(req.dataDir);
  platform::Services services = platform::Get();
  services.store = impl_->store.get();
  services.clock = &impl_->clock;
  impl_->scope = std::make_unique<platform::ScopedServices>(services);

  if (req.mode == 1)
    GeneralDataManager::SetBonusLevel(req.level);
  else
    GeneralDataManager::SetLevelNumber(req.level);
  GeneralDataManager::SetLevelMultiplayer(req.multiplayer);

  RuntimeOptions options;
  options.assetRoot = req.assetRoot;
  options.seed = req.seed;
  options.openLaunchScreen = false;
  options.firstTips = req.firstTips;
  impl_->runtime = std::make_unique<GameRuntime>(options);
  GameManager::CurrentMode = req.mode == 1 ? CurrentModes::Challenge : CurrentModes::Basic;
  if (req.openLevel)
    if (auto* gm = GameManager::Inst()) gm->Show_Screen(Screens::GameScreen);
}

LevelSession::~LevelSession() {
  GameManager::OnOutcome = nullptr;
  impl_->runtime.reset();
  impl_->scope.reset();
}

engine::World& LevelSession::world() { return impl_->runtime->world(); }

bool LevelSession::RunUntilPlayable(float maxSeconds) {
  engine::World& w = world();
  const auto limit = w.time().frameCount + static_cast<std::int64_t>(std::llround(maxSeconds / engine::kHeadlessFrameTime));
  while (w.time().frameCount < limit) {
    if (auto* grid = GridManager::Inst(); grid && grid->levelReady) return true;
    w.Tick(engine::kHeadlessFrameTime);
  }
  auto* grid = GridManager::Inst();
  return grid && grid->levelReady;
}

bool LevelSession::TapPin(int id) { return game::TapPin(world(), id); }

SimResult Simulate(const SimRequest& req, const FrameObserver& observe) {
  SimResult result;
  result.level = req.level;
  result.mode = req.mode == 1 ? "challenge" : "basic";

  // The run's store is a copy thrown away after it: the reminders the game
  // schedules at its start would be written for nobody.
  platform::DiscardingNotificationService reminders;
  platform::Services services = platform::Get();
  services.notifications = &reminders;
  platform::ScopedServices scope(services);
  LevelSession session(req);
  engine::World& w = session.world();
  GameManager::OnOutcome = [&](std::string_view call) {
    if (result.outcomeCall.empty()) result.outcomeCall = std::string(call);
  };

  std::vector<int> pulls = req.pulls;
  bool solutionPending = req.solution;
  std::size_t next = 0;
  double nextPullAt = -1;
  TimingStream timing(req.seed);
  auto nextGap = [&] { return timing.Uniform(req.gap, req.gapMax); };
  const bool windowFrames = req.frameMin > 0;
  // Early ends: the last pin has flown off (1 s) and samples 0.5 s apart agree.
  StillWatch still;
  double lastPullAt = 0, nextStillAt = -1;
  const auto maxFrames = static_cast<std::int64_t>(std::llround(req.maxSeconds / engine::kHeadlessFrameTime));
  auto timeLeft = [&] {
    return windowFrames ? w.time().time + 1e-9 < req.maxSeconds : w.time().frameCount < maxFrames;
  };
  while (timeLeft() && result.outcomeCall.empty()) {
    auto* grid = GridManager::Inst();
    if (!result.built && grid && grid->levelReady) {
      result.built = true;
      nextPullAt = w.time().time + nextGap();
      if (solutionPending) {
        pulls = SolutionPulls();
        solutionPending = false;
      }
    }
    if (result.built && next < pulls.size() && w.time().time + 1e-9 >= nextPullAt) {
      int id = pulls[next++];
      if (session.TapPin(id))
        result.pulled.push_back(id);
      else
        result.skipped.push_back(id);
      lastPullAt = w.time().time;
      nextPullAt += nextGap();
    }
    const double dt = windowFrames ? timing.Uniform(req.frameMin, std::max(req.frameMin, req.frameMax))
                                   : engine::kHeadlessFrameTime;
    w.Tick(static_cast<float>(dt));
    if (observe && result.built) observe(w);
    if (req.endEarly > 0 && result.built && result.outcomeCall.empty()) {
      if (EndEarly(req.endEarly, result)) break;
      if (next >= pulls.size() && w.time().time >= lastPullAt + 1.2 && w.time().time >= nextStillAt) {
        nextStillAt = w.time().time + 0.5;
        auto* gm = GameManager::Inst();
        const bool pending = gm && (gm->IsInvoking("Is_LevelFailed") || gm->IsInvoking("Is_Level_Complete") ||
                                    gm->IsInvoking("Is_Complete_ChallengeLvl"));
        // A challenge's rest watch decides a still scene itself, a second later.
        const bool watched = GameManager::CurrentMode == CurrentModes::Challenge;
        if (still.Still(w) && !pending && !watched && !GamePlayScreen::IsComplete) {
          result.endedEarly = true;
          break;
        }
      }
    }
  }

  if (result.outcomeCall == "Is_Level_Complete" || result.outcomeCall == "Is_Complete_ChallengeLvl")
    result.outcome = "won";
  else if (result.outcomeCall == "Is_LevelFailed")
    result.outcome = "lost";
  result.simSeconds = std::round(w.time().time * 1000.0) / 1000.0;
  result.frames = w.time().frameCount;
  result.levelPath = LevelDataManager::levelPath;
  if (auto* grid = GridManager::Inst()) {
    result.totalBalls = grid->TotalBalls;
    for (auto& g : grid->allBalls)
      if (g.alive()) ++result.ballsAlive;
  }
  if (auto* screen = GamePlayScreen::Inst()) {
    result.counted = screen->LevelProgress;
    if (screen->levelProgressText) result.progressText = screen->levelProgressText->text;
  }
  result.movesLeft = GameManager::stickMovesCount;
  return result;
}

std::string ToJson(const SimResult& r) {
  nlohmann::ordered_json j;
  j["level"] = r.level;
  j["mode"] = r.mode;
  j["outcome"] = r.outcome;
  j["outcome_call"] = r.outcomeCall;
  j["sim_seconds"] = r.simSeconds;
  j["frames"] = r.frames;
  j["total_balls"] = r.totalBalls;
  j["counted"] = r.counted;
  j["progress_text"] = r.progressText;
  j["moves_left"] = r.movesLeft;
  j["pulled"] = r.pulled;
  j["skipped"] = r.skipped;
  j["balls_alive"] = r.ballsAlive;
  j["level_file"] = r.levelPath;
  return j.dump();
}

}  // namespace game
