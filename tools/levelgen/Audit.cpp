/*
 * Reads a generated level set back from disk and judges it as a whole. Both commands load it with
 * LoadSet, give the heavy per-level work to a worker pool, and count and print once the pool has
 * finished. A job hands its result back as JSON text, which the second callback decodes and stores
 * under the level's index. That index ties levels, descriptions, shares and pairs together, so the
 * loaded vector must keep its order. The commands return 0 when their checks pass and 1 otherwise.
 */
#include "Audit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "Curve.h"
#include "Distinct.h"
#include "Generate.h"
#include "OrderShare.h"
#include "Workspace.h"
#include "game/level/LevelParser.h"
#include "platform/WorkerPool.h"

namespace levelgen {

namespace fs = std::filesystem;

namespace {

// One loaded level; the kind and number come from the file name, not from the parsed record.
struct Level {
  bool challenge = false;
  int number = 0;
  game::ReadData record;
};

// Basic files from 1 and challenge files from 0, up to the first missing one.
std::vector<Level> LoadSet(const std::string& folder) {
  // Basic levels come first, then challenges, each by rising number. AuditCommand leans on this
  // order when it looks for the first use of a mechanic and the ends of the challenge list.
  std::vector<Level> out;
  for (int kind = 0; kind < 2; ++kind) {
    const bool ch = kind == 1;
    for (int n = ch ? 0 : 1;; ++n) {
      std::string name = ch ? "GeneratedChallengeLevel_" : "GeneratedLevel_";
      name += std::to_string(n);
      std::ifstream in(fs::path(folder) / (ch ? "BonusLevel_Data" : "Level_Data") / (name + ".json"));
      if (!in) break;
      std::stringstream text;
      text << in.rdbuf();
      const auto parsed = game::ParseLevel(text.str(), name);
      // A file that does not parse ends its kind just as a missing one does, so the numbers of a
      // kind have no gaps.
      if (!parsed.ok) break;
      out.push_back({ch, n, parsed.data});
    }
  }
  return out;
}

// Short label for reports: basic level 12 is "b12", challenge 0 is "c0".
std::string Name(const Level& l) {
  std::string out(1, l.challenge ? 'c' : 'b');
  out += std::to_string(l.number);
  return out;
}

// Works on the parsed record as the overload in Curve.cpp does on a draft: a ball that is not
// enabled counts as grey, and a radius of 2 or more as big. The two must agree on that limit.
Mechanics MechanicsOf(const game::ReadData& d) {
  Mechanics m;
  for (const auto& b : d.Balls) {
    m.grey = m.grey || !b.Enabled;
    m.bigBall = m.bigBall || b.Radius >= 2;
  }
  m.bombs = !d.Bombs.empty();
  m.spikes = !d.Spikes.empty();
  return m;
}

}  // namespace

int NoveltyCommand(const std::string& folder, float threshold, int jobs) {
  const std::vector<Level> set = LoadSet(folder);
  std::vector<Described> described;
  for (const auto& l : set) described.push_back(Describe(l.record));
  struct PairAlike {
    std::size_t a, b;
    Alike alike;
  };
  std::vector<PairAlike> pairs;
  platform::RunPool(
      jobs, set.size(),
      [&](std::size_t i) {
        nlohmann::json out = nlohmann::json::array();
        // Starting past i makes each pair come up once, with a < b. Levels of different kinds are
        // not compared.
        for (std::size_t j = i + 1; j < set.size(); ++j) {
          if (set[j].challenge != set[i].challenge) continue;
          const Alike a = Compare(described[i], described[j]);
          out.push_back({j, a.picture, a.aligned, std::min(a.fit, 1e9f)});  // JSON has no infinity
        }
        return out.dump();
      },
      [&](std::size_t i, const std::string& text) {
        for (const auto& e : nlohmann::json::parse(text))
          pairs.push_back({i, e[0].get<std::size_t>(), {e[1].get<float>(), e[2].get<float>(), e[3].get<float>()}});
      });
  int failed = 0;
  for (int kind = 0; kind < 2; ++kind) {
    std::vector<const PairAlike*> mine;
    for (const auto& p : pairs)
      if (set[p.a].challenge == (kind == 1)) mine.push_back(&p);
    // Sets hold the levels, counters the pairs: pairs (3,7) and (3,9) are two pairs but three
    // levels.
    std::set<std::size_t> alike, clone1, clone15;
    int alikePairs = 0, pairs1 = 0, pairs15 = 0;
    for (const auto* p : mine) {
      if (TooAlike(p->alike, threshold)) {
        ++alikePairs;
        alike.insert(p->a);
        alike.insert(p->b);
      }
      // A smaller fit means closer pieces. The two fit counts are only printed, and the 1.5 count
      // includes the pairs within 1; TooAlike alone decides the result.
      if (p->alike.fit <= 1.0f) {
        ++pairs1;
        clone1.insert(p->a);
        clone1.insert(p->b);
      }
      if (p->alike.fit <= 1.5f) {
        ++pairs15;
        clone15.insert(p->a);
        clone15.insert(p->b);
      }
    }
    std::printf("%s: %d pairs too alike (%zu levels); pieces within 1 unit: %d pairs (%zu levels), within 1.5: %d pairs (%zu levels)\n",
                kind == 0 ? "basic" : "challenge", alikePairs, alike.size(), pairs1, clone1.size(), pairs15, clone15.size());
    // Sorts a copy with the largest key first and prints up to eight pairs, so a measure where
    // small means close must be negated by its key.
    auto top = [&](const char* what, auto key) {
      std::vector<const PairAlike*> sorted = mine;
      std::sort(sorted.begin(), sorted.end(), [&](const PairAlike* x, const PairAlike* y) { return key(*x) > key(*y); });
      std::printf("  closest by %s:", what);
      for (std::size_t k = 0; k < sorted.size() && k < 8; ++k)
        std::printf(" %s~%s (fit %.2f, picture %.3f, aligned %.3f);", Name(set[sorted[k]->a]).c_str(),
                    Name(set[sorted[k]->b]).c_str(), sorted[k]->alike.fit, sorted[k]->alike.picture, sorted[k]->alike.aligned);
      std::printf("\n");
    };
    top("pieces", [](const PairAlike& p) { return -p.alike.fit; });
    top("picture", [](const PairAlike& p) { return p.alike.picture; });
    top("aligned picture", [](const PairAlike& p) { return p.alike.aligned; });
    failed += alikePairs;
  }
  return failed > 0 ? 1 : 0;
}

int AuditCommand(const std::string& assets, const std::string& folder, int jobs) {
  const std::vector<Level> set = LoadSet(folder);
  std::vector<FullShare> shares(set.size());
  std::unique_ptr<Workspace> ws;
  platform::RunPool(
      jobs, set.size(),
      [&](std::size_t i) {
        // Built when a job first needs it, then reused by later jobs that see the same pointer.
        if (!ws) ws = std::make_unique<Workspace>(assets);
        const FullShare f = MeasureFullLength(set[i].record, set[i].challenge, set[i].number, *ws);
        return nlohmann::json{f.share.played, f.share.won, f.undecided}.dump();
      },
      [&](std::size_t i, const std::string& text) {
        const auto j = nlohmann::json::parse(text);
        shares[i].share.played = j[0];
        shares[i].share.won = j[1];
        shares[i].undecided = j[2];
      });
  int faults = 0;
  // Prints and counts a failure without stopping, so one run reports every rule that is broken.
  auto check = [&](bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    faults += ok ? 0 : 1;
  };
  char buf[512];
  // The climb, fifty by fifty.
  std::vector<double> sum(10, 0);
  std::vector<int> count(10, 0);
  int basic = 0, undecided = 0, twoPinLate = 0, onePullLate = 0, spikesAlone = 0;
  for (std::size_t i = 0; i < set.size(); ++i) {
    // Counted before challenges are skipped, so this covers both kinds; the tallies below are for
    // basic levels only.
    undecided += shares[i].undecided > 0 ? 1 : 0;
    if (set[i].challenge) continue;
    ++basic;
    const int n = set[i].number;
    // Levels 1 to 50 go to slot 0, 51 to 100 to slot 1, and everything from 451 up to slot 9.
    const int f = std::min(9, (n - 1) / 50);
    sum[static_cast<std::size_t>(f)] += shares[i].share.share();
    ++count[static_cast<std::size_t>(f)];
    const auto& r = set[i].record;
    if (n > 100 && r.Sticks.size() <= 2) ++twoPinLate;
    if (n > 50 && r.TutorialData.size() <= 1) ++onePullLate;
    const Mechanics m = MechanicsOf(r);
    if (m.spikes && !m.bigBall) ++spikesAlone;
  }
  std::string curve = "full-length orders that win, by fifty:";
  bool climbs = true;
  for (int f = 0; f < 10; ++f) {
    const double mean = count[f] > 0 ? sum[f] / count[f] : 0;
    std::snprintf(buf, sizeof buf, " %.1f", 100 * mean);
    curve += buf;
    // Compares with the fifty just before: after a mean of 0.41, 0.425 passes and 0.44 fails. An
    // empty fifty before it skips the comparison.
    if (f > 0 && count[f - 1] > 0 && mean > sum[f - 1] / count[f - 1] + 0.02) climbs = false;
  }
  check(climbs, curve + " % (each fifty at most 2 points over the one before)");
  check(count[0] > 0 && sum[0] / count[0] >= 0.5, "levels 1-50 win at least 50 % of full-length orders");
  check(count[9] > 0 && sum[9] / count[9] <= 0.10, "levels 450-499 win at most 10 % of full-length orders");
  check(undecided == 0, std::to_string(undecided) + " levels leave a ball at rest outside the basket after some full-length order");
  const int late = std::max(0, basic - 100), afterFifty = std::max(0, basic - 50);
  // Integer form of "at most 5 %": with 399 late levels, 19 pass (380) and 20 fail (400). With no
  // late levels both sides are 0 and it holds.
  check(20 * twoPinLate <= late, std::to_string(twoPinLate) + " two-pin levels of " + std::to_string(late) + " past level 100");
  check(20 * onePullLate <= afterFifty,
        std::to_string(onePullLate) + " levels won by one pull of " + std::to_string(afterFifty) + " past level 50");
  check(spikesAlone >= 40, std::to_string(spikesAlone) + " basic levels with spikes and no big ball");
  // Every mechanic first on its own teaching level, and in a challenge only once taught.
  const int teach[4] = {kTeachGrey, kTeachBombs, kTeachSpikes, kTeachBigBall};
  const char* names[4] = {"grey balls", "bombs", "spikes", "a big ball"};
  for (int k = 0; k < 4; ++k) {
    // Stays 0 when no basic level uses the mechanic.
    int first = 0;
    std::string early;
    for (const auto& l : set) {
      const Mechanics m = MechanicsOf(l.record);
      const bool uses = k == 0 ? m.grey : k == 1 ? m.bombs : k == 2 ? m.spikes : m.bigBall;
      if (!uses) continue;
      // A challenge is placed on the basic levels' scale by BasicBefore, so both kinds can be held
      // against the teaching level.
      const int playedAfter = l.challenge ? BasicBefore(l.number) : l.number;
      if (!l.challenge && first == 0) first = l.number;
      if (playedAfter < teach[k] && early.empty()) early = Name(l);
    }
    check(first == teach[k] && early.empty(), std::string(names[k]) + " first in basic level " + std::to_string(first) +
                                                  " (taught on " + std::to_string(teach[k]) + ")" +
                                                  (early.empty() ? "" : ", used early in " + early));
  }
  // Big-ball designs that are not clones of each other.
  std::vector<Described> bigs;
  for (const auto& l : set)
    if (!l.challenge && MechanicsOf(l.record).bigBall) {
      Described d = Describe(l.record);
      bool clone = false;
      // Compared only with designs already kept. If A resembles B and B resembles C but A does not
      // resemble C, then A and C are both counted.
      for (const auto& b : bigs) clone = clone || Compare(d, b).fit <= kCloneFit;
      if (!clone) bigs.push_back(std::move(d));
    }
  check(bigs.size() >= 4, std::to_string(bigs.size()) + " big-ball designs that are not clones");
  // Challenges: the share falls and the pins rise from the first fifth to the last.
  std::vector<std::size_t> ch;
  for (std::size_t i = 0; i < set.size(); ++i)
    if (set[i].challenge) ch.push_back(i);
  if (!ch.empty()) {
    // At least one level from each end: 12 challenges compare 2 with 2, and 3 compare 1 with 1.
    const std::size_t fifth = std::max<std::size_t>(1, ch.size() / 5);
    double s0 = 0, s1 = 0, p0 = 0, p1 = 0;
    for (std::size_t k = 0; k < fifth; ++k) {
      s0 += shares[ch[k]].share.share();
      p0 += static_cast<double>(set[ch[k]].record.Sticks.size());
      s1 += shares[ch[ch.size() - 1 - k]].share.share();
      p1 += static_cast<double>(set[ch[ch.size() - 1 - k]].record.Sticks.size());
    }
    std::snprintf(buf, sizeof buf, "challenges, first fifth to last: budget-length orders won %.1f %% to %.1f %%, pins %.2f to %.2f",
                  100 * s0 / fifth, 100 * s1 / fifth, p0 / fifth, p1 / fifth);
    // Both sums cover the same number of levels, so they compare like averages: a first fifth won
    // at 20 % allows at most 12 % in the last. Pins must strictly rise, so a lone challenge,
    // compared with itself, fails.
    check(s1 <= 0.6 * s0 && p1 > p0, buf);
  }
  return faults > 0 ? 1 : 0;
}

}  // namespace levelgen
