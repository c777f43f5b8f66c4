// What our physics layer costs a frame over Bullet alone, measured so the
// figure can be believed.
//
// A run (A) plays a scene in the real game: a shipped level's solution, or a
// made-up level of many balls with every pin pulled, one pull a second, until
// the outcome or the time limit. It times the physics part of each frame
// after the level is playable (PhysicsSystem::Step: pose pushes, the Bullet
// step, events, pose sync, delivery to the components) and logs every call
// that changed the simulation. The baseline (B) replays that log into a fresh
// world and, in the same frames, times btDiscreteDynamicsWorld::stepSimulation
// alone. Same bodies, shapes, pulls and steps; the end states are compared bit
// for bit, so B provably stepped what A stepped.
//
// A and B alternate (A B A B ...) until the middle half of the per-pair ratios
// is narrow, then the median and that spread are printed. Times are this
// thread's CPU time (--wall: the wall clock), so other work on a busy machine
// does not count. A ratio below 1 cannot be (A does all of B's work and more):
// a median below 1 is printed as a broken measurement, single pairs below 1
// as a disturbed one. Under callgrind (--callgrind, see scripts/bench.sh) the program
// counts instructions instead: the same ratio without the noise.
#include <btBulletDynamicsCommon.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/TextAssets.h"
#include "engine/World.h"
#include "engine/physics/CallLog.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/flow/GameManager.h"
#include "game/level/GridManager.h"
#include "game/scene/PlayerInput.h"
#include "game/scene/Simulator.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;

// Seconds on the chosen clock: this thread's CPU time by default (a busy
// machine's other work does not count), or the wall clock.
bool g_wallClock = false;
double Now() {
  if (g_wallClock) return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
using engine::physics::CallLog;
using engine::physics::WorldCall;

constexpr float kFrame = 0.02f;
constexpr float kGap = 1.0f;         // seconds before the first pull and between pulls, as `drovix sim`
constexpr float kMaxSeconds = 12.0f; // play time after the level is playable

struct Scene {
  std::string name;
  int level = 0;  // shipped basic level, or 0 for a made-up one
  int balls = 0;  // made-up level: ball count
};

std::string P(float x, float y) {
  std::ostringstream s;
  s << "{\"x\":" << x << ",\"y\":" << y << ",\"z\":0}";
  return s.str();
}

// A 30 x 40 frame with a funnel, four pins across it and `balls` balls in rows
// above them; the basket waits below.
std::string ManyBalls(int balls) {
  std::ostringstream j;
  j << "{\"Border\":[{\"Points\":[" << P(-15, 20) << "," << P(15, 20) << "," << P(15, -20) << "," << P(-15, -20) << ","
    << P(-15, 20) << "]},";
  j << "{\"Points\":[" << P(-15, -6) << "," << P(-4, -12) << "]},{\"Points\":[" << P(15, -6) << "," << P(4, -12) << "]}],";
  j << "\"Sticks\":[";
  for (int i = 0; i < 4; ++i) {
    const float y = 2.0f - 1.2f * static_cast<float>(i);
    j << (i ? "," : "") << "{\"Points\":[" << P(-14.5f, y) << "," << P(14.5f, y) << "],\"Id\":" << i + 1 << "}";
  }
  j << "],\"Balls\":[";
  for (int i = 0; i < balls; ++i) {
    const float x = -13.2f + 1.1f * static_cast<float>(i % 25), y = 3.2f + 0.9f * static_cast<float>(i / 25);
    j << (i ? "," : "") << "{\"Position\":" << P(x, y)
      << ",\"Radius\":0.4,\"Color\":{\"r\":1,\"g\":0.3,\"b\":0.3,\"a\":1},\"Enabled\":true}";
  }
  j << "],\"TutorialData\":[";
  for (int i = 0; i < 4; ++i) j << (i ? "," : "") << "{\"Points\":[" << P(0, 0) << "," << P(1, 0) << "],\"Id\":" << i + 1 << "}";
  j << "],\"Basket\":{\"x\":0,\"y\":-16},\"Finish\":{\"Position\":" << P(0, -16) << "}}";
  return j.str();
}

// Where a scene's level file is found: the shipped assets, or a folder of one
// made-up level.
std::string AssetRootFor(const Scene& s, const std::string& shipped) {
  if (s.level > 0) return shipped;
  const fs::path root = fs::temp_directory_path() / ("drovix-frame-bench-" + std::to_string(s.balls));
  fs::create_directories(root / "Level_Data");
  std::ofstream(root / "Level_Data" / "GeneratedLevel_1.json") << ManyBalls(s.balls);
  return root.string();
}

// Bits of every body's pose and velocity, in Bullet's own order.
std::uint64_t Digest(btDiscreteDynamicsWorld& w) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
  };
  const btCollisionObjectArray& all = w.getCollisionObjectArray();
  for (int i = 0; i < all.size(); ++i) {
    const btTransform& t = all[i]->getWorldTransform();
    mix(&t, sizeof t);
    if (const btRigidBody* rb = btRigidBody::upcast(all[i])) {
      const btVector3 v = rb->getLinearVelocity(), a = rb->getAngularVelocity();
      mix(&v, sizeof v);
      mix(&a, sizeof a);
    }
  }
  return h;
}

struct Played {
  double seconds = 0;      // physics time summed over the timed frames
  int frames = 0;
  CallLog log;
  std::size_t readyAt = 0;  // log entries before the level was playable
  std::uint64_t digest = 0;
  std::string outcome;
};

// A: the real game, physics timed per frame once the level is playable.
Played PlayInGame(const Scene& s, const std::string& root) {
  Played out;
  game::SimRequest req;
  req.level = s.level > 0 ? s.level : 1;
  req.assetRoot = root;
  req.openLevel = false;
  game::LevelSession session(req);
  engine::World& w = session.world();
  engine::PhysicsSystem::Get()->SetCallLog(&out.log);
  bool timing = false;
  w.SetPhysicsStep([&](float dt) {
    auto* physics = engine::PhysicsSystem::Get();
    if (!physics) return;
    if (!timing) return physics->Step(dt);
    CALLGRIND_TOGGLE_COLLECT;
    const double t0 = Now();
    physics->Step(dt);
    out.seconds += Now() - t0;
    CALLGRIND_TOGGLE_COLLECT;
    ++out.frames;
  });
  game::GameManager::OnOutcome = [&](std::string_view call) {
    if (out.outcome.empty()) out.outcome = std::string(call);
  };
  game::GameManager::Inst()->Show_Screen(game::Screens::GameScreen);
  if (!session.RunUntilPlayable(10)) {
    out.outcome = "not built";
    return out;
  }
  out.readyAt = out.log.size();
  timing = true;
  std::vector<int> pulls = game::SolutionPulls();
  std::size_t next = 0;
  const double start = w.time().time;
  double nextPullAt = start + kGap;
  while (out.outcome.empty() && w.time().time < start + kMaxSeconds) {
    if (next < pulls.size() && w.time().time + 1e-9 >= nextPullAt) {
      game::TapPin(w, pulls[next++]);
      nextPullAt += kGap;
    }
    w.Tick(kFrame);
  }
  timing = false;
  out.digest = Digest(engine::PhysicsSystem::Get()->raw().bullet());
  engine::PhysicsSystem::Get()->SetCallLog(nullptr);
  game::GameManager::OnOutcome = nullptr;
  return out;
}

struct Bare {
  double seconds = 0;
  int frames = 0;
  bool same = false;  // ended bit for bit where A did
};

// B: A's calls again on a fresh world; after the level is playable each step
// is Bullet's alone, timed.
Bare StepBare(const Played& a) {
  Bare out;
  engine::physics::PhysicsWorld world;
  btDiscreteDynamicsWorld& bullet = world.bullet();
  bool parted = false;
  for (std::size_t i = 0; i < a.log.size(); ++i) {
    const WorldCall& c = a.log[i];
    if (i >= a.readyAt && c.op == WorldCall::Op::Step) {
      CALLGRIND_TOGGLE_COLLECT;
      const double t0 = Now();
      bullet.stepSimulation(c.value, 0, c.value);
      out.seconds += Now() - t0;
      CALLGRIND_TOGGLE_COLLECT;
      ++out.frames;
    } else if (!engine::physics::Replay(world, c)) {
      parted = true;
    }
  }
  out.same = !parted && out.frames == a.frames && Digest(bullet) == a.digest;
  return out;
}

double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const auto lo = static_cast<std::size_t>(std::floor(at));
  const std::size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

struct Options {
  int minPairs = 7, maxPairs = 41;
  double spread = 0.02;  // stop once the middle half of the ratios is this narrow (relative)
  bool callgrind = false;
  std::string only;
  std::string assets = "assets";
};

void Measure(const Scene& s, const Options& o) {
  const std::string root = AssetRootFor(s, o.assets);
  if (o.callgrind) {
    // Instructions: one A and one B, each collected alone (see scripts/bench.sh).
    const Played a = PlayInGame(s, root);
    CALLGRIND_DUMP_STATS_AT(("A " + s.name).c_str());
    const Bare b = StepBare(a);
    CALLGRIND_DUMP_STATS_AT(("B " + s.name).c_str());
    std::printf("%-10s frames %d, end state %s, digest %016llx\n", s.name.c_str(), a.frames, b.same ? "same" : "DIFFERENT",
                static_cast<unsigned long long>(a.digest));
    return;
  }
  std::vector<double> ratios, as, bs;
  Played first;
  bool same = true;
  for (int pair = 0; pair < o.maxPairs; ++pair) {
    Played a = PlayInGame(s, root);
    const Bare b = StepBare(a);
    same = same && b.same && (pair == 0 || a.digest == first.digest);
    if (a.frames == 0 || b.seconds <= 0) break;
    as.push_back(a.seconds / a.frames * 1e6);
    bs.push_back(b.seconds / b.frames * 1e6);
    ratios.push_back(a.seconds / b.seconds);
    if (pair == 0) first = std::move(a);
    if (static_cast<int>(ratios.size()) >= o.minPairs) {
      const double mid = Quantile(ratios, 0.5);
      if ((Quantile(ratios, 0.75) - Quantile(ratios, 0.25)) / mid <= o.spread) break;
    }
  }
  if (ratios.empty()) {
    std::printf("%-10s no timed frames (%s)\n", s.name.c_str(), first.outcome.c_str());
    return;
  }
  const double mid = Quantile(ratios, 0.5), q1 = Quantile(ratios, 0.25), q3 = Quantile(ratios, 0.75);
  const auto below = std::count_if(ratios.begin(), ratios.end(), [](double r) { return r < 1; });
  std::printf("%-10s %6.1f us  %6.1f us  %5.3f  [%5.3f, %5.3f]  %3zu  %4d  %-8s %s", s.name.c_str(), Quantile(as, 0.5),
              Quantile(bs, 0.5), mid, q1, q3, ratios.size(), first.frames, same ? "same" : "DIFFERENT",
              first.outcome.empty() ? "time limit" : first.outcome.c_str());
  // Below 1 cannot be: the measurement was disturbed, and says so.
  if (mid < 1)
    std::printf("  BROKEN MEASUREMENT: the median is below 1");
  else if (below > 0)
    std::printf("  disturbed: %ld of %zu pairs below 1", static_cast<long>(below), ratios.size());
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--short") {
      o.minPairs = 3;
      o.maxPairs = 5;
      o.spread = 0.05;
    } else if (arg == "--wall") {
      g_wallClock = true;
    } else if (arg == "--callgrind") {
      o.callgrind = true;
    } else if (arg == "--scene") {
      o.only = value();
    } else if (arg == "--assets") {
      o.assets = value();
    } else {
      std::fprintf(stderr, "usage: physics_bench [--short] [--wall] [--callgrind] [--scene NAME] [--assets DIR]\n");
      return 2;
    }
  }
  platform::SetLogSink([](platform::LogLevel, std::string_view, std::string_view) {});
  const std::vector<Scene> scenes = {{"level 1", 1},     {"level 100", 100}, {"level 252", 252}, {"level 400", 400},
                                     {"level 499", 499}, {"30 balls", 0, 30}, {"60 balls", 0, 60}, {"120 balls", 0, 120},
                                     {"250 balls", 0, 250}};
  if (!o.callgrind) {
    std::printf("physics per frame: the game (A) against bare Bullet stepping the same world (B), %s time\n",
                g_wallClock ? "wall" : "thread CPU");
    std::printf("%-10s %9s  %9s  %5s  %-16s %5s %5s  %-8s %s\n", "scene", "A median", "B median", "A/B", "[quartiles]",
                "pairs", "frames", "end", "ended by");
  }
  for (const Scene& s : scenes)
    if (o.only.empty() || o.only == s.name) Measure(s, o);
  return 0;
}
