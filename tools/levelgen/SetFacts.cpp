/*
 * Gathers what the report says about one level. FileFacts counts the parts in the file, and
 * MeasurePlay then relies on those counts to choose pull orders, play them and watch the hint
 * playback. The orders come from ranking all sequences of pins and picking ranks, so the same
 * level is measured with the same orders each time. What a pull released is read from snapshots of
 * body positions around the time of the pull. EncodePlay and DecodePlay carry the measured fields
 * as text, and WinningPattern condenses them into a string for comparing levels.
 */
#include "SetFacts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "Probe.h"
#include "Solver.h"
#include "engine/Time.h"
#include "game/scene/HintSweep.h"

namespace levelgen {
namespace {

// Pulls come a second apart from the build on (the sweep's first run); a body
// set moving by a pull has gone this far within kWatch seconds of it, having
// stood still (under kStill) just before.
constexpr double kWatch = 0.8, kBefore = 0.3;
constexpr float kMoved = 0.4f, kStill = 0.1f;
constexpr int kEvery = 2;  // frames between snapshots
constexpr float kSettle = 10;  // seconds the hint playback may take after its last pull, as PlayOrder allows

std::uint64_t Next(std::uint64_t& state) {  // SplitMix64
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// The index-th sequence of `length` distinct pins in lexicographic order.
std::vector<int> Unrank(int pins, int length, std::uint64_t index) {
  std::vector<int> free;
  for (int k = 1; k <= pins; ++k) free.push_back(k);
  std::vector<int> out;
  for (int pos = 0; pos < length; ++pos) {
    // A block is the number of sequences that share one choice at this position, so the quotient
    // picks the pin and the remainder ranks the rest. For 3 pins, length 2 and index 3 the block
    // is 2: that picks pin 2 and leaves index 1, which picks 3 from {1, 3}, giving 2, 3.
    const auto block = static_cast<std::uint64_t>(CountOfLength(pins - pos - 1, length - pos - 1));
    const auto k = static_cast<std::size_t>(index / block);
    index %= block;
    out.push_back(free[k]);
    // Erasing keeps the remaining pins ascending, which the lexicographic order depends on.
    free.erase(free.begin() + static_cast<std::ptrdiff_t>(k));
  }
  return out;
}

// Where each body of the file stood at each snapshot: -1 index bodies (pieces of a split ball) are left out.
struct Track {
  std::map<int, std::vector<std::pair<double, std::pair<float, float>>>> balls, bombs;
};

// The last position at or before t, or null when the path starts later. The path must be in time
// order; the small tolerance absorbs rounding in the times.
const std::pair<float, float>* At(const std::vector<std::pair<double, std::pair<float, float>>>& path, double t) {
  const std::pair<float, float>* best = nullptr;
  for (const auto& [time, p] : path) {
    if (time > t + 1e-6) break;
    best = &p;
  }
  return best;
}

// Still before t and gone kMoved (or out of the level) by t + kWatch.
bool SetMoving(const std::vector<std::pair<double, std::pair<float, float>>>& path, double t) {
  const auto* before = At(path, t - kBefore);
  const auto* at = At(path, t);
  // A body with no snapshot up to t was not there to be set moving. Past this point the path is
  // known not to be empty, so back() below is valid.
  if (!at) return false;
  // A body already moving before the pull is not credited to it. If its path has no snapshot as
  // early as t - kBefore, this test is passed over.
  if (before && std::hypot(at->first - before->first, at->second - before->second) > kStill) return false;
  if (path.back().first < t + kWatch - 0.05) return true;  // counted or gone meanwhile
  const auto* after = At(path, t + kWatch);
  return after && std::hypot(after->first - at->first, after->second - at->second) > kMoved;
}

}  // namespace

std::string LevelFacts::name() const {
  std::string s(1, challenge ? 'c' : 'b');
  return s += std::to_string(number);
}

LevelFacts FileFacts(const game::ReadData& d, bool challenge, int number) {
  LevelFacts f;
  f.challenge = challenge;
  f.number = number;
  f.pins = static_cast<int>(d.Sticks.size());
  f.balls = static_cast<int>(d.Balls.size());
  for (const auto& b : d.Balls) {
    // The two counts overlap: a disabled ball of radius 2 is both grey and big here, whereas
    // MeasurePlay files a moving ball under one class only.
    f.greyBalls += b.Enabled ? 0 : 1;
    f.bigBalls += b.Radius >= 2 ? 1 : 0;
  }
  f.bombs = static_cast<int>(d.Bombs.size());
  f.spikes = static_cast<int>(d.Spikes.size());
  f.winningPulls = static_cast<int>(d.TutorialData.size());
  f.budget = challenge ? d.ChallengeOption.Value : 0;
  return f;
}

// Multiplies pins * (pins - 1) * ... over length factors: 5 pins and length 3 give 5 * 4 * 3 = 60.
// Length 0 gives 1, which Unrank needs as the block size at its last position.
double CountOfLength(int pins, int length) {
  if (length < 0 || length > pins) return 0;
  double c = 1;
  for (int i = 0; i < length; ++i) c *= pins - i;
  return c;
}

std::vector<std::vector<int>> OrdersOfLength(int pins, int length, int cap) {
  const double total = CountOfLength(pins, length);
  if (length <= 0 || total <= 0 || cap <= 0) return {};
  std::vector<std::uint64_t> picks;
  if (total <= cap) {
    for (std::uint64_t i = 0; static_cast<double>(i) < total; ++i) picks.push_back(i);
  } else {
    // The state starts from a constant, so equal arguments draw equal ranks.
    std::uint64_t state = 1;
    const auto n = static_cast<std::uint64_t>(total);
    // Repeated ranks are thrown away. The loop ends because this branch has more ranks than cap to
    // choose from.
    while (static_cast<int>(picks.size()) < cap) {
      const std::uint64_t i = Next(state) % n;
      if (std::find(picks.begin(), picks.end(), i) == picks.end()) picks.push_back(i);
    }
    std::sort(picks.begin(), picks.end());
  }
  std::vector<std::vector<int>> out;
  for (std::uint64_t i : picks) out.push_back(Unrank(pins, length, i));
  return out;
}

// Needs the fields set by FileFacts: challenge, number, pins, budget and winningPulls. It resets
// the counts and releases, so it can be run again on the same facts.
void MeasurePlay(const game::ReadData& level, LevelFacts& f, Workspace& ws) {
  // Pin ids in the orders are 1..n; a file's ids are its own.
  std::vector<int> ids;
  for (const auto& s : level.Sticks) ids.push_back(s.Id);
  std::sort(ids.begin(), ids.end());
  // A budget above the pin count is cut to it, since no longer sequence of distinct pins exists
  // and the level would get no orders.
  const int length = f.challenge ? std::min(f.budget, f.pins) : f.pins;
  f.ordersTotal = CountOfLength(f.pins, length);
  f.ordersWon = f.ordersPlayed = 0;
  for (const auto& order : OrdersOfLength(f.pins, length, kReportOrderCap)) {
    std::vector<int> pulls;
    // Position k stands for the k-th smallest id: with ids 4, 7, 9 the order 3, 1 pulls 9 and then
    // 4.
    for (int k : order) pulls.push_back(ids[static_cast<std::size_t>(k - 1)]);
    ++f.ordersPlayed;
    if (PlayOrder(level, pulls, f.challenge, f.number, game::HintSweep().front(), ws, 1) == "won") ++f.ordersWon;
  }

  // The hint playback, watched.
  game::SimRequest req = ws.Stage(level, f.challenge, f.number);
  req.solution = true;
  game::ApplySweepRun(game::HintSweep().front(), f.winningPulls, kSettle, req);
  const ProbeResult probe = Probe(req, kEvery);
  f.hintWon = probe.sim.outcome == "won";
  f.releases.clear();
  if (probe.frames.empty()) return;
  Track track;
  for (const ProbeFrame& frame : probe.frames) {
    for (const BodyState& b : frame.balls)
      if (b.index >= 0) track.balls[b.index].push_back({frame.time, {b.x, b.y}});
    for (const BodyState& b : frame.bombs)
      if (b.index >= 0) track.bombs[b.index].push_back({frame.time, {b.x, b.y}});
  }
  // Goes back one snapshot interval from the first snapshot to the time from which pulls are
  // counted; pull k then falls at built + k * gap.
  const double built = probe.frames.front().time - kEvery * static_cast<double>(engine::kHeadlessFrameTime);
  const auto gap = static_cast<double>(game::HintSweep().front().gap);
  for (int k = 1; k <= static_cast<int>(probe.sim.pulled.size()); ++k) {
    const double t = built + k * gap;
    bool coloured = false, grey = false, big = false, bomb = false;
    for (const auto& [index, path] : track.balls) {
      // The bound protects the lookup in level.Balls below. A moving ball then counts once: big
      // comes before the choice between coloured and grey.
      if (index >= static_cast<int>(level.Balls.size()) || !SetMoving(path, t)) continue;
      const game::BallData& b = level.Balls[static_cast<std::size_t>(index)];
      (b.Radius >= 2 ? big : b.Enabled ? coloured : grey) = true;
    }
    for (const auto& [index, path] : track.bombs) bomb = bomb || SetMoving(path, t);
    f.releases.push_back(ReleaseName(coloured, grey, big, bomb));
  }
}

// The releases go last because their number varies. ReleaseName yields no blanks and no empty
// string, so reading word by word restores them, as in "12 24 24 1 c gx".
std::string EncodePlay(const LevelFacts& f) {
  std::ostringstream out;
  out << f.ordersWon << ' ' << f.ordersPlayed << ' ' << f.ordersTotal << ' ' << (f.hintWon ? 1 : 0);
  for (const auto& r : f.releases) out << ' ' << r;
  return out.str();
}

// False when one of the four leading numbers is missing or unreadable; fields read before that
// point may already have changed. No releases at all is a valid answer.
bool DecodePlay(const std::string& text, LevelFacts& f) {
  std::istringstream in(text);
  int hint = 0;
  if (!(in >> f.ordersWon >> f.ordersPlayed >> f.ordersTotal >> hint)) return false;
  f.hintWon = hint == 1;
  f.releases.clear();
  for (std::string r; in >> r;) f.releases.push_back(r);
  return true;
}

std::string ReleaseName(bool coloured, bool grey, bool big, bool bomb) {
  std::string s;
  if (coloured) s += 'c';
  if (grey) s += 'g';
  if (big) s += 'B';
  if (bomb) s += 'x';
  return s.empty() ? "-" : s;
}

std::string WinningPattern(const LevelFacts& f) {
  std::string s = std::to_string(f.pins) + "/" + std::to_string(f.pins - f.winningPulls) + ":";
  for (std::size_t i = 0; i < f.releases.size(); ++i) {
    if (i) s += ' ';
    s += f.releases[i];
  }
  return s;
}

}  // namespace levelgen
