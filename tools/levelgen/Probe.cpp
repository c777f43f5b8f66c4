/*
 * Runs one level in a headless game runtime, taps its pins on a schedule and records ball and bomb
 * positions in level units. Probe replaces the platform services, sets the level and mode, starts
 * the runtime, then ticks until an outcome or the frame limit. Pulls and snapshots begin once the
 * grid reports the level ready. It works through the game's global state, so runs must not
 * overlap.
 */
#include "Probe.h"

#include <cmath>
#include <set>

#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/GridManager.h"
#include "game/level/LevelDataManager.h"
#include "game/play/GemController.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/Hazards.h"
#include "game/play/StickController.h"
#include "game/scene/GameRuntime.h"
#include "platform/Services.h"

namespace levelgen {
namespace {

game::StickController* FindPin(engine::World& w, int id) {
  for (auto* stick : w.FindObjectsOfType<game::StickController>())
    if (stick->ID == id && !stick->destroyPending()) return stick;
  return nullptr;
}

// The simulator's tap: press and release on an uncovered point of the pin.
bool Tap(engine::World& w, game::StickController& stick) {
  auto* gm = game::GameManager::Inst();
  if (!gm || !gm->mainCam) return false;
  engine::Node* pin = stick.node();
  // Tries the pin's centre first, then points further out on both sides, up to 0.45 along its
  // local y axis. A point where something else would be picked is passed over, and false means no
  // point was free.
  for (int i = 0; i <= 18; ++i) {
    const float t = static_cast<float>(i) * 0.025f;
    for (float sign : {1.0f, -1.0f}) {
      engine::Vec3 s = gm->mainCam->WorldToScreenPoint(pin->TransformPoint({0, t * sign, 0}));
      engine::Vec2 screen{s.x, s.y};
      if (w.input().Pick(screen) != pin) continue;
      w.input().Push(engine::PointerAction::Down, screen);
      w.input().Push(engine::PointerAction::Up, screen);
      return true;
    }
  }
  return false;
}

}  // namespace

ProbeResult Probe(const game::SimRequest& req, int every) {
  ProbeResult out;
  game::SimResult& result = out.sim;
  result.level = req.level;
  result.mode = req.mode == 1 ? "challenge" : "basic";

  // An in-memory store and a fixed starting time keep saved data and the real clock out of the
  // run. Both are declared before the scope that installs them, so they outlive it.
  auto store = platform::MakeMemoryStore();
  platform::FakeClock clock({2026, 6, 1, 12, 0, 0});
  platform::Services services = platform::Get();
  services.store = store.get();
  services.clock = &clock;
  platform::ScopedServices scope(services);

  // The level is chosen before the runtime is constructed.
  if (req.mode == 1)
    game::GeneralDataManager::SetBonusLevel(req.level);
  else
    game::GeneralDataManager::SetLevelNumber(req.level);
  game::GeneralDataManager::SetLevelMultiplayer(req.multiplayer);

  game::RuntimeOptions options;
  options.assetRoot = req.assetRoot;
  options.seed = req.seed;
  options.openLaunchScreen = false;
  options.firstTips = false;  // the proofs tap pins from the first second
  game::GameRuntime runtime(options);
  engine::World& w = runtime.world();

  game::GameManager::CurrentMode = req.mode == 1 ? game::CurrentModes::Challenge : game::CurrentModes::Basic;
  game::GameManager::OnOutcome = [&](std::string_view call) {
    // Keeps the first outcome reported; later calls don't replace it.
    if (result.outcomeCall.empty()) result.outcomeCall = std::string(call);
  };
  if (auto* gm = game::GameManager::Inst()) gm->Show_Screen(game::Screens::GameScreen);

  std::vector<int> pulls = req.pulls;
  if (req.solution) {
    // The set sorts the ids and drops repeats, so a solution is pulled in ascending id order,
    // whatever the order of its steps.
    std::set<int> ids;
    for (const auto& step : game::LevelDataManager::levelData.TutorialData) ids.insert(step.Id);
    pulls.assign(ids.begin(), ids.end());
  }
  std::size_t next = 0;
  double nextPullAt = -1;
  // Rounding keeps a quotient just under a whole number from losing a frame.
  const auto maxFrames = static_cast<std::int64_t>(std::llround(req.maxSeconds / engine::kHeadlessFrameTime));
  std::int64_t builtFrame = -1;
  while (w.time().frameCount < maxFrames && result.outcomeCall.empty()) {
    auto* grid = game::GridManager::Inst();
    if (!result.built && grid && grid->levelReady) {
      result.built = true;
      builtFrame = w.time().frameCount;
      // The first pull comes one gap after the build, not at once.
      nextPullAt = w.time().time + req.gap;
      if (req.solution) {
        std::set<int> ids;
        for (const auto& step : game::LevelDataManager::levelData.TutorialData) ids.insert(step.Id);
        // Reads the steps again now that the level is ready. This list is the one pulled, since no
        // pull happens before the build.
        pulls.assign(ids.begin(), ids.end());
      }
      if (grid->thisTrans) out.rootScale = grid->thisTrans->localScale().x;
      out.offsetX = grid->offSet.x;
      out.offsetY = grid->offSet.y;
    }
    // The small tolerance keeps rounding in the summed time from delaying a pull by a frame. At
    // most one pin is pulled per frame.
    if (result.built && next < pulls.size() && w.time().time + 1e-9 >= nextPullAt) {
      int id = pulls[next++];
      game::StickController* stick = FindPin(w, id);
      // A pin that is missing, already moving or fully covered is recorded as skipped and not
      // tried again.
      if (stick && !stick->_isStickMove && Tap(w, *stick))
        result.pulled.push_back(id);
      else
        result.skipped.push_back(id);
      // Advances from the planned time rather than the current one, so delays don't add up and a
      // skipped pin still uses its slot. A build at 0.5 s with gap 1 plans pulls at 1.5, 2.5 and
      // so on.
      nextPullAt += req.gap;
    }
    w.Tick(engine::kHeadlessFrameTime);
    // Counts from the build frame: with every 10, the first snapshot comes 10 frames after it. The
    // check for every above 0 also prevents a modulo by zero.
    if (result.built && every > 0 && (w.time().frameCount - builtFrame) % every == 0) {
      ProbeFrame f;
      f.time = w.time().time;
      const float s = out.rootScale != 0 ? out.rootScale : 1;
      auto toLevel = [&](engine::Node* n, float unitRadius, BodyState& b) {
        engine::Vec3 p = n->position();
        // Undoes the root scale, then the grid offset. With scale 0.5 and offset 1, world x 2
        // becomes 2 / 0.5 - 1 = 3.
        b.x = p.x / s - out.offsetX;
        b.y = p.y / s - out.offsetY;
        b.radius = unitRadius * n->lossyScale().x / s;
        // Construction names each ball and bomb after its place in the file.
        const std::string& name = n->name();
        // The digits check comes first because stoi throws on a name without a leading number and
        // would accept one with trailing text.
        b.index = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos ? std::stoi(name) : -1;
      };
      for (auto& g : grid->allBalls) {
        auto* ball = g.get();
        // The list can hold handles whose ball is gone.
        if (!ball) continue;
        BodyState b;
        toLevel(ball->node(), 0.5f, b);
        b.coloured = ball->IsEnable;
        b.counted = ball->IsEnter;
        f.balls.push_back(b);
      }
      for (auto* bomb : w.FindObjectsOfType<game::BombController>()) {
        if (bomb->destroyPending()) continue;
        BodyState b;
        toLevel(bomb->node(), 0.5f, b);
        f.bombs.push_back(b);
      }
      out.frames.push_back(std::move(f));
    }
  }
  // The handler refers to local variables of this function, so it must be removed before they go
  // out of scope.
  game::GameManager::OnOutcome = nullptr;

  // Any other call, or none before the frame limit, leaves outcome at its initial value.
  if (result.outcomeCall == "Is_Level_Complete" || result.outcomeCall == "Is_Complete_ChallengeLvl")
    result.outcome = "won";
  else if (result.outcomeCall == "Is_LevelFailed")
    result.outcome = "lost";
  result.simSeconds = w.time().time;
  result.frames = w.time().frameCount;
  // The totals are read while the runtime still exists, since it is destroyed when the function
  // returns.
  if (auto* grid = game::GridManager::Inst()) {
    result.totalBalls = grid->TotalBalls;
    for (auto& g : grid->allBalls)
      if (g.alive()) ++result.ballsAlive;
  }
  if (auto* screen = game::GamePlayScreen::Inst()) result.counted = screen->LevelProgress;
  result.movesLeft = game::GameManager::stickMovesCount;
  return out;
}

}  // namespace levelgen
