#include "Solver.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

#include "Geometry.h"
#include "Rng.h"
#include "Probe.h"
#include "game/scene/HintSweep.h"
#include "game/scene/Simulator.h"

namespace levelgen {
namespace {

constexpr float kSettleSeconds = 3.0f;
constexpr float kMaxSettleShift = 1.0f;   // a placed ball may roll this far into its rest
constexpr float kMaxRestShift = 0.06f;    // once settled it must stay put
constexpr float kStartTolerance = 0.06f;  // resting contacts sink in a little

// The first run of the sweep (seed 1, 1 s apart, headless frames) finds a
// winning order; the rest of it must then win too, as validation plays it.
const game::SweepRun& FirstRun() { return game::HintSweep().front(); }
// Time after the last pull; validation allows more, so a win here wins there.
constexpr float kSettleAfterPulls = 10;

class Session {
 public:
  Session(Draft& d, const JudgeOptions& o, Workspace& ws) : d_(d), o_(o), ws_(ws) {}

  Verdict Run();

 private:
  Verdict Steps();

 private:
  bool Settle(Verdict& v);
  // Plays pin-index order on a record made for it; "won", "lost", "undecided" or "skipped".
  std::string Play(const std::vector<int>& order, const game::SweepRun& run, int moves, int endEarly = 1);
  bool Robust(const std::vector<int>& order, int moves);
  std::vector<std::vector<int>> AllOrders(int maxLength) const;
  std::vector<std::vector<int>> ShorterOrders(const std::vector<int>& win) const;
  std::vector<std::vector<int>> Alternatives(const std::vector<int>& win, Rng& rng) const;

  Draft& d_;
  const JudgeOptions& o_;
  Workspace& ws_;
  int sims_ = 0;
  std::map<std::string, int> simsBy_;
  std::vector<int> lostRuns_;
  std::string step_ = "settle";  // the step simulations are counted under
  std::string fragile_;  // the last timing a winning order failed under
  std::map<std::vector<int>, std::string> firstRun_;  // outcomes at the first timing
};

bool Session::Settle(Verdict& v) {
  std::string problem = CheckDraft(d_, 0.005f);
  if (!problem.empty()) {
    v.reason = "geometry";
    v.detail = problem;
    return false;
  }
  game::ReadData rec = ToRecord(d_, {}, o_.challenge ? 1 : 0);
  for (int pass = 0; pass < 2; ++pass) {
    game::SimRequest req = ws_.Stage(rec, o_.challenge, o_.number);
    req.maxSeconds = pass == 0 ? kSettleSeconds : 2.0f;
    req.seed = 1;
    ProbeResult r = Probe(req, 10);
    ++sims_;
    ++simsBy_[step_];
    if (r.frames.empty() || r.sim.outcome != "undecided") {
      v.reason = "unsettled";
      v.detail = "an outcome before any pull: " + r.sim.outcomeCall;
      return false;
    }
    // Where each file entry ended up, by the index construction gave it.
    std::vector<V2> balls(d_.balls.size()), bombs(d_.bombs.size());
    std::vector<bool> seenBall(d_.balls.size(), false), seenBomb(d_.bombs.size(), false);
    bool counted = false;
    for (const auto& b : r.frames.back().balls)
      if (b.index >= 0 && b.index < static_cast<int>(balls.size())) {
        balls[static_cast<std::size_t>(b.index)] = {b.x, b.y};
        seenBall[static_cast<std::size_t>(b.index)] = true;
        counted = counted || b.counted;
      }
    for (const auto& b : r.frames.back().bombs)
      if (b.index >= 0 && b.index < static_cast<int>(bombs.size())) {
        bombs[static_cast<std::size_t>(b.index)] = {b.x, b.y};
        seenBomb[static_cast<std::size_t>(b.index)] = true;
      }
    if (std::count(seenBall.begin(), seenBall.end(), false) + std::count(seenBomb.begin(), seenBomb.end(), false) > 0 ||
        counted) {
      v.reason = "unsettled";
      v.detail = "a ball or bomb went before any pull";
      return false;
    }
    float worst = 0;
    for (std::size_t i = 0; i < d_.balls.size(); ++i) worst = std::max(worst, Distance(d_.balls[i].pos, balls[i]));
    for (std::size_t i = 0; i < d_.bombs.size(); ++i) worst = std::max(worst, Distance(d_.bombs[i].pos, bombs[i]));
    if (worst > (pass == 0 ? kMaxSettleShift : kMaxRestShift)) {
      v.reason = "unsettled";
      v.detail = "a ball rolled " + std::to_string(worst) + " before any pull";
      return false;
    }
    if (pass == 0) {
      for (std::size_t i = 0; i < d_.balls.size(); ++i) d_.balls[i].pos = balls[i];
      for (std::size_t i = 0; i < d_.bombs.size(); ++i) d_.bombs[i].pos = bombs[i];
      problem = CheckDraft(d_, kStartTolerance);
      if (!problem.empty()) {
        v.reason = "geometry";
        v.detail = "after settling: " + problem;
        return false;
      }
      rec = ToRecord(d_, {}, o_.challenge ? 1 : 0);
    }
  }
  return true;
}

std::string Session::Play(const std::vector<int>& order, const game::SweepRun& run, int moves, int endEarly) {
  game::ReadData rec = ToRecord(d_, order, o_.challenge ? std::max(moves, 1) : 0);
  std::vector<int> ids;
  for (std::size_t i = 0; i < order.size(); ++i) ids.push_back(static_cast<int>(i) + 1);
  std::string out = PlayOrder(rec, ids, o_.challenge, o_.number, run, ws_, endEarly);
  ++sims_;
  ++simsBy_[step_];
  return out;
}

// Every other run of the sweep, then the margin; the first lost one ends the check.
// Every order is checked on all of them, so the order they are played in
// changes only how soon a fragile win is found out.
bool Session::Robust(const std::vector<int>& order, int moves) {
  if (o_.deferProof) return true;
  const std::string outer = step_;
  step_ = outer == "search" || outer == "intended" ? "robust" : outer + " robust";
  const auto& runs = ProofRuns();
  bool ok = true;
  for (std::size_t k = 0; k < runs.size() && ok; ++k) {
    const std::string r = Play(order, *runs[k].run, moves, 2);
    if (r != "won") {
      fragile_ = game::Describe(*runs[k].run) + ": " + r;
      lostRuns_.push_back(runs[k].index);
      ok = false;
    }
  }
  step_ = outer;
  return ok;
}

std::vector<std::vector<int>> Session::AllOrders(int maxLength) const {
  const int n = static_cast<int>(d_.pins.size());
  std::vector<std::vector<int>> out;
  std::vector<int> cur;
  std::vector<bool> used(static_cast<std::size_t>(n), false);
  // Breadth by length, so shorter orders come first.
  for (int len = 1; len <= std::min(n, maxLength); ++len) {
    auto rec = [&](auto&& self) -> void {
      if (static_cast<int>(cur.size()) == len) {
        out.push_back(cur);
        return;
      }
      for (int k = 0; k < n; ++k) {
        if (used[static_cast<std::size_t>(k)]) continue;
        used[static_cast<std::size_t>(k)] = true;
        cur.push_back(k);
        self(self);
        cur.pop_back();
        used[static_cast<std::size_t>(k)] = false;
      }
    };
    rec(rec);
  }
  return out;
}

// Orders shorter than win, shortest first: the win with pins left out, its
// order kept (other orders of fewer pins seldom won and cost most of the
// challenge search); every such subsequence up to six pins, else the win less
// one or two of its pins.
std::vector<std::vector<int>> Session::ShorterOrders(const std::vector<int>& win) const {
  const int k = static_cast<int>(win.size());
  std::vector<std::vector<int>> out;
  if (k <= 6) {
    for (int len = 1; len < k; ++len)
      for (unsigned mask = 1; mask + 1 < (1u << k); ++mask) {
        if (__builtin_popcount(mask) != len) continue;
        std::vector<int> o;
        for (int i = 0; i < k; ++i)
          if (mask & (1u << i)) o.push_back(win[static_cast<std::size_t>(i)]);
        out.push_back(o);
      }
    return out;
  }
  for (int a = 0; a < k; ++a)
    for (int b = a + 1; b < k; ++b) {
      std::vector<int> o;
      for (int i = 0; i < k; ++i)
        if (i != a && i != b) o.push_back(win[static_cast<std::size_t>(i)]);
      out.push_back(o);
    }
  for (int a = 0; a < k; ++a) {
    std::vector<int> o = win;
    o.erase(o.begin() + a);
    out.push_back(o);
  }
  return out;
}

std::vector<std::vector<int>> Session::Alternatives(const std::vector<int>& win, Rng& rng) const {
  std::vector<std::vector<int>> out;
  auto add = [&](std::vector<int> o) {
    if (o != win && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(std::move(o));
  };
  for (const auto& t : d_.traps) add(t);
  // Every permutation of the winning pins when there are few, else swaps and the reverse.
  std::vector<int> perm = win;
  if (win.size() <= 4) {
    std::sort(perm.begin(), perm.end());
    do add(perm);
    while (std::next_permutation(perm.begin(), perm.end()));
  } else {
    for (std::size_t i = 0; i + 1 < win.size(); ++i) {
      std::vector<int> o = win;
      std::swap(o[i], o[i + 1]);
      add(o);
    }
    add(std::vector<int>(win.rbegin(), win.rend()));
    for (int i = 0; i < 4; ++i) {
      std::shuffle(perm.begin(), perm.end(), rng.engine());
      add(perm);
    }
  }
  // A pin the solution leaves in, pulled first or last.
  for (int k = 0; k < static_cast<int>(d_.pins.size()); ++k) {
    if (std::find(win.begin(), win.end(), k) != win.end()) continue;
    std::vector<int> first{k};
    first.insert(first.end(), win.begin(), win.end());
    add(first);
    std::vector<int> last = win;
    last.push_back(k);
    add(last);
  }
  return out;
}

Verdict Session::Run() {
  Verdict v = Steps();
  v.sims = sims_;
  v.simsBy = simsBy_;
  v.lostRuns = lostRuns_;
  return v;
}

Verdict Session::Steps() {
  Verdict v;
  if (!Settle(v)) {
    v.sims = sims_;
    return v;
  }
  const int nPins = static_cast<int>(d_.pins.size());
  std::vector<int> win;
  bool found = false;
  // The design's own order first.
  step_ = "intended";
  if (!d_.intended.empty()) {
    std::string r = Play(d_.intended, FirstRun(), static_cast<int>(d_.intended.size()));
    firstRun_[d_.intended] = r;
    if (r == "won" && Robust(d_.intended, static_cast<int>(d_.intended.size()))) {
      win = d_.intended;
      found = true;
    }
  }
  step_ = "search";
  if (!found && nPins <= o_.fullSearchMaxPins) {
    for (const auto& order : AllOrders(nPins)) {
      if (firstRun_.count(order)) continue;
      std::string r = Play(order, FirstRun(), static_cast<int>(order.size()));
      firstRun_[order] = r;
      if (r == "won" && Robust(order, static_cast<int>(order.size()))) {
        win = order;
        found = true;
        break;
      }
    }
  }
  if (!found) {
    v.reason = d_.intended.empty() || nPins <= o_.fullSearchMaxPins ? "no robust win" : "intended order fails";
    v.detail = d_.intended.empty() ? "" : "intended order: " + firstRun_[d_.intended];
    if (!fragile_.empty()) v.detail += "; fragile under " + fragile_;
    v.sims = sims_;
    return v;
  }

  // Challenge: the fewest moves. A shorter winning order replaces the design's.
  step_ = "shorter";
  if (o_.challenge && win.size() > 1 && !o_.skipShorter) {
    for (const auto& order : ShorterOrders(win)) {
      std::string r = Play(order, FirstRun(), static_cast<int>(order.size()));
      if (r == "won" && Robust(order, static_cast<int>(order.size()))) {
        win = order;
        break;
      }
    }
  }

  if (o_.challenge && win.size() < 2) {
    v.reason = "too few moves";
    v.detail = "a challenge won in one move";
    v.sims = sims_;
    return v;
  }

  step_ = "loser";
  if (o_.requireLoser) {
    // An order that ends the game lost; one that only leaves the balls stuck is not enough.
    Rng rng(0x10e5e5 + static_cast<std::uint64_t>(o_.number));
    for (const auto& [order, r] : firstRun_)
      if (r == "lost" && order != win && !v.loserFound) {
        v.loserFound = true;
        v.loser = order;
      }
    int tried = 0;
    for (const auto& alt : Alternatives(win, rng)) {
      if (v.loserFound || tried >= o_.maxAlternatives) break;
      auto it = firstRun_.find(alt);
      const std::string r = it != firstRun_.end() ? it->second : Play(alt, FirstRun(), static_cast<int>(alt.size()));
      firstRun_[alt] = r;
      ++tried;
      if (r == "lost") {
        v.loserFound = true;
        v.loser = alt;
      }
    }
    if (!v.loserFound) {
      v.reason = "trivial";
      v.detail = "no other order tried loses";
      v.sims = sims_;
      return v;
    }
  }

  // The shipped record, played as the validator plays it.
  v.record = ToRecord(d_, win, o_.challenge ? static_cast<int>(win.size()) : 0);
  game::SimRequest req = ws_.Stage(v.record, o_.challenge, o_.number);
  req.solution = true;
  req.maxSeconds = static_cast<float>(win.size()) + 14;
  game::SimResult final = game::Simulate(req);
  ++sims_;
  ++simsBy_["playback"];
  if (final.outcome != "won") {
    v.reason = "hint playback fails";
    v.detail = final.outcomeCall;
    v.sims = sims_;
    return v;
  }
  v.ok = true;
  v.order = win;
  v.sims = sims_;
  return v;
}

}  // namespace

// Natural indices (see ProofRun) of the runs that ended most robustness checks
// in a measured run (levels 451-499 and challenges 110-129, played in natural
// order), most often first; the rest follow in order.
constexpr int kFailFirst[] = {0, 1, 6, 2, 4, 3, 7, 5, 8, 12, 9, 14};

const std::vector<ProofRun>& ProofRuns() {
  static const std::vector<ProofRun> runs = [] {
    std::vector<ProofRun> natural;
    for (std::size_t i = 1; i < game::HintSweep().size(); ++i)
      natural.push_back({static_cast<int>(natural.size()), &game::HintSweep()[i]});
    for (const auto& run : game::AcceptanceMargin()) natural.push_back({static_cast<int>(natural.size()), &run});
    std::vector<ProofRun> out;
    std::vector<bool> taken(natural.size(), false);
    for (int k : kFailFirst)
      if (k >= 0 && k < static_cast<int>(natural.size()) && !taken[static_cast<std::size_t>(k)]) {
        out.push_back(natural[static_cast<std::size_t>(k)]);
        taken[static_cast<std::size_t>(k)] = true;
      }
    for (const auto& r : natural)
      if (!taken[static_cast<std::size_t>(r.index)]) out.push_back(r);
    return out;
  }();
  return runs;
}

std::string PlayOrder(const game::ReadData& record, const std::vector<int>& pinIds, bool challenge, int number,
                      const game::SweepRun& run, Workspace& ws, int endEarly) {
  game::SimRequest req = ws.Stage(record, challenge, number);
  req.pulls = pinIds;
  game::ApplySweepRun(run, static_cast<int>(pinIds.size()), kSettleAfterPulls, req);
  req.endEarly = endEarly;
  game::SimResult r = game::Simulate(req);
  if (!r.skipped.empty()) return "skipped";
  return r.outcome;
}

Verdict Judge(Draft& draft, const JudgeOptions& options, Workspace& workspace) {
  Session s(draft, options, workspace);
  return s.Run();
}

bool Prove(Verdict& v, const JudgeOptions& o, Workspace& ws, int from, int to) {
  std::vector<int> ids;
  for (std::size_t i = 0; i < v.order.size(); ++i) ids.push_back(static_cast<int>(i) + 1);
  const auto& runs = ProofRuns();
  const int end = to < 0 ? static_cast<int>(runs.size()) : std::min(to, static_cast<int>(runs.size()));
  for (int k = std::max(0, from); k < end; ++k) {
    const ProofRun& run = runs[static_cast<std::size_t>(k)];
    const std::string r = PlayOrder(v.record, ids, o.challenge, o.number, *run.run, ws, 2);
    ++v.sims;
    ++v.simsBy["robust"];
    if (r != "won") {
      v.lostRuns.push_back(run.index);
      v.ok = false;
      v.reason = "no robust win";
      v.detail = "fragile under " + game::Describe(*run.run) + ": " + r;
      return false;
    }
  }
  return true;
}

}  // namespace levelgen
