#include "game/scene/Simulator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Camera.h"
#include "engine/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/GridManager.h"
#include "game/level/LevelDataManager.h"
#include "game/play/GamePlayScreen.h"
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

}  // namespace

struct LevelSession::Impl {
  std::unique_ptr<platform::KeyValueStore> store;
  platform::FakeClock clock{{2026, 6, 1, 12, 0, 0}};
  std::unique_ptr<platform::ScopedServices> scope;
  std::unique_ptr<GameRuntime> runtime;
};

LevelSession::LevelSession(const SimRequest& req) : impl_(std::make_unique<Impl>()) {
  impl_->store =
      req.dataDir.empty() ? platform::MakeMemoryStore() : platform::OpenSqliteStore(req.dataDir + "/prefs.sqlite3");
  if (!impl_->store) impl_->store = platform::MakeMemoryStore();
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
      nextPullAt += nextGap();
    }
    const double dt = windowFrames ? timing.Uniform(req.frameMin, std::max(req.frameMin, req.frameMax))
                                   : engine::kHeadlessFrameTime;
    w.Tick(static_cast<float>(dt));
    if (observe && result.built) observe(w);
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
