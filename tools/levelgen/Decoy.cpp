#include "Decoy.h"

#include <algorithm>
#include <cmath>

#include "Geometry.h"
#include "Modules.h"
#include "Probe.h"
#include "game/scene/HintSweep.h"

namespace levelgen {
namespace {

// The shelf: walls 1.2 thick either side of a bomb (body 0.675) with room to
// settle, the pin under them with its handle reaching past one wall.
constexpr float kHalfSpan = 1.6f;     // wall centre lines from the cup's middle
constexpr float kWallRise = 1.2f;     // walls above the pin's centre line (buildable: over 1)
constexpr float kReach = 1.2f;        // handle past the wall
constexpr float kClearance = 0.25f;   // kept free around the shelf
constexpr float kStep = 0.25f;        // placement grid

struct Rect {
  float x0, y0, x1, y1;
  bool Near(V2 p, float r) const {
    return p.x > x0 - r && p.x < x1 + r && p.y > y0 - r && p.y < y1 + r;
  }
};

// Points along a box's centre line with the box's half thickness: enough to
// tell whether a shelf would touch it.
void Sample(const Box& b, std::vector<PathPoint>& out) {
  const int n = std::max(1, static_cast<int>(std::ceil(2 * b.halfLength / 0.2f)));
  for (int i = 0; i <= n; ++i) {
    const float t = -b.halfLength + 2 * b.halfLength * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({b.centre + b.axis * t, b.halfThick});
  }
}

}  // namespace

int AddBombShelf(Draft& d, const std::vector<PathPoint>& paths) {
  if (d.walls.empty() || d.walls[0].empty()) return -1;
  float fx0 = d.walls[0][0].x, fx1 = fx0, fy1 = d.walls[0][0].y;
  for (V2 p : d.walls[0]) {
    fx0 = std::min(fx0, p.x);
    fx1 = std::max(fx1, p.x);
    fy1 = std::max(fy1, p.y);
  }
  const float innerL = fx0 + kWallHalf, innerR = fx1 - kWallHalf, innerTop = fy1 - kWallHalf;

  std::vector<PathPoint> taken = paths;
  for (const auto& boxes : {WallBoxes(d), PinBoxes(d), SpikeBoxes(d), BasketBoxes(d.basket)})
    for (const Box& b : boxes) Sample(b, taken);
  for (const auto& b : d.balls) taken.push_back({b.pos, kBallBody * b.radius});
  for (const auto& b : d.bombs) taken.push_back({b.pos, kBombBody * b.radius});

  // Highest first, then nearest the basket's column: the bomb must fall into
  // the funnel, not a chute beside it, and the top is where sources leave room.
  const float lowest = d.basket.y + 4.8f;
  struct Spot {
    float x, y, score;
    int side;
  };
  std::vector<Spot> spots;
  for (float y = innerTop - kWallRise - kWallHalf - kClearance; y >= lowest; y -= kStep)
    for (float x = d.basket.x - 4.5f; x <= d.basket.x + 4.5f + 1e-3f; x += kStep)
      for (int side : {-1, 1}) {
        const float left = x - kHalfSpan - kWallHalf - (side < 0 ? kReach : 0);
        const float right = x + kHalfSpan + kWallHalf + (side > 0 ? kReach : 0);
        if (left < innerL || right > innerR) continue;
        const Rect r{left - kClearance, y - kPinHalf - kClearance, right + kClearance,
                     y + kWallRise + kWallHalf + kClearance};
        const bool free = std::none_of(taken.begin(), taken.end(), [&](const PathPoint& p) { return r.Near(p.pos, p.radius); });
        if (free) spots.push_back({x, y, (innerTop - y) + 1.5f * std::fabs(x - d.basket.x), side});
      }
  if (spots.empty()) return -1;
  const Spot best = *std::min_element(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) {
    return a.score < b.score || (a.score == b.score && (a.x < b.x || (a.x == b.x && a.side < b.side)));
  });
  const float xl = best.x - kHalfSpan, xr = best.x + kHalfSpan;
  AddShaft(d, xl, xr, best.y + kWallRise, best.y);
  const int pin = AddFloorPin(d, xl, xr, best.y, best.side, kReach);
  // The bomb leans on the tip's wall: the gap on the handle's side is where
  // the player (and the proof) can reach the pin.
  const float bombX = best.side > 0 ? xl + kWallHalf + kBombBody + 0.04f : xr - kWallHalf - kBombBody - 0.04f;
  d.bombs.push_back({{bombX, PinTop(best.y) + kBombBody + 0.01f}, 1});
  return pin;
}

// Gives a design whose win pulls every pin a bomb shelf that must stay in,
// judged again as a whole; the design stays as it was when that fails.
bool AddShelf(Draft& d, const Draft& unsettled, Verdict& v, const JudgeOptions& jo, Workspace& ws, int& sims,
              std::string& why) {
  game::SimRequest req = ws.Stage(v.record, jo.challenge, jo.number);
  req.solution = true;
  req.maxSeconds = static_cast<float>(v.order.size()) + 14;
  const ProbeResult trace = Probe(req, 1);
  ++sims;
  // Other runs take slightly other paths: a margin around this one's.
  std::vector<PathPoint> paths;
  for (const auto& f : trace.frames) {
    for (const auto& b : f.balls) paths.push_back({{b.x, b.y}, b.radius + 0.2f});
    for (const auto& b : f.bombs) paths.push_back({{b.x, b.y}, b.radius + 0.2f});
  }
  // From the design as laid out: judging settles it again.
  Draft shelved = unsettled;
  const int pin = AddBombShelf(shelved, paths);
  if (pin < 0) {
    why = "no room";
    return false;
  }
  shelved.intended = v.order;
  shelved.traps.push_back({pin});
  std::vector<int> early{pin};
  early.insert(early.end(), v.order.begin(), v.order.end());
  shelved.traps.push_back(early);
  JudgeOptions again = jo;
  again.skipShorter = true;  // no shorter order won without the shelf
  Verdict sv = Judge(shelved, again, ws);
  if (sv.ok && jo.deferProof && !Prove(sv, jo, ws, 0, kScreenRuns)) sv.ok = false;
  sims += sv.sims;
  if (!sv.ok || std::find(sv.order.begin(), sv.order.end(), pin) != sv.order.end()) {
    why = sv.ok ? "the win pulls it" : sv.reason;
    return false;
  }
  // The shelf must stay in: pulled first, it loses.
  early = {pin};
  early.insert(early.end(), sv.order.begin(), sv.order.end());
  std::vector<int> ids;
  for (std::size_t i = 0; i < early.size(); ++i) ids.push_back(static_cast<int>(i) + 1);
  // A pin left for later that the blast's no-click panel covers is fine: the outcome counts.
  game::SimRequest play = ws.Stage(ToRecord(shelved, early, jo.challenge ? static_cast<int>(early.size()) : 0),
                                   jo.challenge, jo.number);
  play.pulls = ids;
  game::ApplySweepRun(game::HintSweep().front(), static_cast<int>(ids.size()), 10, play);
  play.endEarly = 1;
  const std::string r = game::Simulate(play).outcome;
  ++sims;
  if (r != "lost") {
    why = "pulled first it does not lose: " + r;
    return false;
  }
  d = std::move(shelved);
  v = std::move(sv);
  return true;
}

// `avoid`: accepted levels a candidate must not look like (the look-alike hook).
}  // namespace levelgen
