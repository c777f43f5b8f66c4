#include "Generate.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Curve.h"
#include "Decoy.h"
#include "Distinct.h"
#include "Exclude.h"
#include "FramePlan.h"
#include "OrderShare.h"
#include "Probe.h"
#include "LevelText.h"
#include "Solver.h"
#include "game/level/LevelParser.h"
#include "game/scene/HintSweep.h"
#include "platform/WorkerPool.h"
#include "Workspace.h"

namespace levelgen {

namespace fs = std::filesystem;

namespace {

// Levels 1-10 teach one idea each, in this order: every mechanic has its
// own level before it appears anywhere else.
const char* const kTeaching[10] = {"drop",      "twin",       "gates",     "grey-shaft", "bomb-ramp",
                                   "diagonal",  "trapdoor",   "deflector", "spike-pit",  "big-ball"};

struct Weighted {
  const char* name;
  int fromLevel;     // basic levels from this number on
  float early, late;  // weight at level 11 and at the last level
};

// Later levels: single ideas fade out as combinations come in.
const Weighted kBasicMix[] = {
    {"trapdoor", 11, 0.8f, 0.15f},    {"deflector", 11, 1.0f, 0.15f},  {"bomb-ramp", 11, 1.0f, 0.15f},
    {"grey-shaft", 11, 1.0f, 0.15f},  {"big-ball", 11, 0.6f, 0.25f},   {"bomb-pocket", 11, 0.8f, 0.3f},
    {"mixer", 15, 0.8f, 0.5f},        {"grey-relay", 20, 0.6f, 0.8f},  {"bomb-grey", 25, 0.8f, 1.0f},
    {"deflect-grey", 30, 0.8f, 0.8f}, {"double-bomb", 40, 0.6f, 0.8f}, {"mirror", 50, 0.5f, 0.8f},
    {"tower", 60, 0.5f, 1.0f},        {"cup-mix", 35, 0.8f, 1.0f},     {"gauntlet", 50, 0.5f, 3.5f},
    {"split", 25, 0.7f, 0.9f},        {"storey", 30, 0.7f, 1.0f},      {"spike-pit", 11, 0.9f, 0.5f},
    {"big-drop", 11, 0.6f, 0.3f},     {"big-bomb", 11, 0.5f, 0.3f},
};

// Challenge levels: everything must come in soon after the last move.
const Weighted kChallengeMix[] = {
    {"grey-shaft", 0, 0.5f, 0.3f},  {"bomb-ramp", 0, 0.5f, 0.3f},   {"deflector", 0, 0.5f, 0.3f},
    {"bomb-pocket", 0, 1.2f, 1.2f}, {"mixer", 0, 0.8f, 0.6f},       {"grey-relay", 0, 1.0f, 1.0f},
    {"bomb-grey", 0, 1.2f, 1.0f},   {"deflect-grey", 0, 1.0f, 0.8f}, {"double-bomb", 0, 1.0f, 0.8f},
    {"mirror", 0, 0.6f, 0.8f},      {"tower", 0, 0.6f, 1.0f},       {"cup-mix", 0, 0.8f, 1.0f},
    {"gauntlet", 0, 1.0f, 2.5f},      {"split", 0, 0.7f, 0.8f},       {"storey", 0, 0.7f, 0.9f},
    {"spike-pit", 0, 0.6f, 0.6f},
};

// What an archetype cannot do without.
bool NeedsBombs(const std::string& a) {
  return a == "bomb-ramp" || a == "bomb-pocket" || a == "bomb-grey" || a == "double-bomb" || a == "spike-pit" ||
         a == "big-bomb";
}
bool NeedsSpikes(const std::string& a) { return a == "spike-pit" || a == "big-ball" || a == "big-drop"; }
bool NeedsBigBall(const std::string& a) { return a == "big-ball" || a == "big-drop" || a == "big-bomb"; }
bool Allowed(const std::string& a, const Taught& t) {
  return (t.bombs || !NeedsBombs(a)) && (t.spikes || !NeedsSpikes(a)) && (t.bigBall || !NeedsBigBall(a));
}

bool Known(const char* name) {
  for (const auto& a : Archetypes())
    if (a.name == name) return true;
  return false;
}

std::string PickWeighted(Rng& rng, int number, bool challenge, const std::string& avoid) {
  const Taught taught = TaughtBy(challenge ? BasicBefore(number) : number);
  std::vector<std::pair<std::string, float>> pool;
  float total = 0;
  const float t = challenge ? std::clamp(number / 130.0f, 0.0f, 1.0f) : std::clamp((number - 11) / 488.0f, 0.0f, 1.0f);
  auto take = [&](const Weighted& w) {
    if (!Known(w.name) || w.name == avoid || !Allowed(w.name, taught)) return;
    // Won by one pull: past the first fifty only as a breather.
    if (!challenge && std::string(w.name) == "big-ball" && number > 50 && !Breather(number)) return;
    if (!challenge && number < w.fromLevel) return;
    const float weight = w.early + (w.late - w.early) * t;
    pool.push_back({w.name, weight});
    total += weight;
  };
  if (challenge)
    for (const auto& w : kChallengeMix) take(w);
  else
    for (const auto& w : kBasicMix) take(w);
  if (pool.empty()) return "drop";
  float x = rng.Uniform(0, total);
  for (const auto& [name, w] : pool) {
    if (x < w) return name;
    x -= w;
  }
  return pool.back().first;
}

// The planned archetype of a level; it differs from the previous level's plan.
std::string Planned(std::uint64_t seed, int number, bool challenge) {
  std::string previous;
  const int from = challenge ? 0 : 11;
  for (int n = from; n <= number; ++n) {
    Rng rng(MixSeed(seed, static_cast<std::uint64_t>(n) + (challenge ? 100000u : 0u), 0xA5C));
    previous = PickWeighted(rng, n, challenge, previous);
  }
  return previous;
}

struct Task {
  bool challenge;
  int number;
};

std::vector<Task> ParseOnly(const std::string& only, int basic, int challenge) {
  std::vector<Task> out;
  if (only.empty()) {
    for (int n = 1; n <= basic; ++n) out.push_back({false, n});
    for (int k = 0; k < challenge; ++k) out.push_back({true, k});
    return out;
  }
  std::stringstream ss(only);
  std::string part;
  while (std::getline(ss, part, ',')) {
    if (part.size() < 2 || (part[0] != 'b' && part[0] != 'c')) continue;
    const bool ch = part[0] == 'c';
    const auto dash = part.find('-');
    const int a = std::stoi(part.substr(1, dash == std::string::npos ? std::string::npos : dash - 1));
    const int b = dash == std::string::npos ? a : std::stoi(part.substr(dash + 2));
    for (int n = a; n <= b; ++n) out.push_back({ch, n});
  }
  return out;
}

// How demanding a kept level is: its moves first, then pins, bombs and balls.
double Score(const Draft& d, const Verdict& v) {
  return static_cast<double>(v.order.size()) + 0.5 * static_cast<double>(d.pins.size()) +
         0.3 * static_cast<double>(d.bombs.size()) + 0.1 * static_cast<double>(d.balls.size());
}

// Later levels keep the most demanding of a few good candidates, so the
// difficulty keeps rising even where harder designs are rejected more often.
int CandidatesToKeep(const Task& t, int basicCount) {
  if (t.challenge) return 2;
  if (t.number <= 10) return 1;
  if (Showpiece(t.number, basicCount)) return 6;
  if (InLastTenth(t.number, basicCount)) return 4;
  return 1 + static_cast<int>(std::lround(2.0 * std::clamp((t.number - 11) / 488.0, 0.0, 1.0)));
}

// After this many attempts a level takes what passes, so that it is made.
constexpr int kStrictAttempts = 40;
// A challenge whose budget must leave pins in, and a level made again to look
// distinct, find fewer designs that pass: they get twice the attempts. A
// challenge keeps its budget rule, and a level of the last tenth its order
// share, for all but the last 20.
int AttemptsFor(const Task& t, int maxAttempts, bool again) {
  return t.challenge || again ? 2 * maxAttempts : maxAttempts;
}
int StrictAttemptsFor(const Task& t, int attempts, bool lastTenth) {
  return t.challenge || lastTenth ? std::max(kStrictAttempts, attempts - 20) : kStrictAttempts;
}

struct Tally {
  int sims = 0;
  std::map<std::string, int> simsBy, lostRuns;
  void Add(const Verdict& v) {
    sims += v.sims;
    for (const auto& [step, n] : v.simsBy) simsBy[step] += n;
    for (int k : v.lostRuns) ++lostRuns[std::to_string(k)];
  }
};

std::string Work(const GenerateOptions& o, const Task& t, Workspace& ws, const ExcludeList& excluded,
                 const Accepted* avoid = nullptr) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  nlohmann::ordered_json j;
  j["kind"] = t.challenge ? "challenge" : "basic";
  j["number"] = t.number;
  std::map<std::string, int> rejects, shelfFailed;
  Tally tally;
  int good = 0, attempts = 0, simsRejected = 0;
  const int want = CandidatesToKeep(t, o.basicCount);
  const bool lastTenth = !t.challenge && InLastTenth(t.number, o.basicCount);
  const bool showpiece = !t.challenge && Showpiece(t.number, o.basicCount);
  const bool shelf = t.challenge || lastTenth || showpiece;
  JudgeOptions jo;
  jo.number = t.number;
  jo.challenge = t.challenge;
  jo.requireLoser = t.challenge || t.number >= 11;
  jo.deferProof = true;
  // Candidates that passed all but the proof; the most demanding of `want`
  // is proven, and while its proof fails the next one is found and ranked.
  struct Candidate {
    double score;
    int attempt;
    std::string arch;
    std::string frame;
    Draft d;
    Verdict v;
    bool shelved;
    bool strict;  // made while the level's rules were all in force
    double full;  // share of full-length orders that win
  };
  const ShareBand band = BandFor(t.number, t.challenge, o.basicCount, o.challengeCount);
  // Nearest the curve's target first (in steps of a tenth), then the most demanding.
  auto before = [&band](const Candidate& a, const Candidate& b) {
    const int da = static_cast<int>(std::fabs(a.full - band.target) * 10);
    const int db = static_cast<int>(std::fabs(b.full - band.target) * 10);
    return da != db ? da < db : a.score > b.score;
  };
  std::vector<Candidate> pool, fallback;
  bool kept = false;
  auto proveBest = [&] {
    std::stable_sort(pool.begin(), pool.end(), before);
    Candidate c = std::move(pool.front());
    pool.erase(pool.begin());
    const int before = c.v.sims;
    const std::size_t lostBefore = c.v.lostRuns.size();
    const bool ok = Prove(c.v, jo, ws, kScreenRuns);
    tally.sims += c.v.sims - before;
    tally.simsBy["robust"] += c.v.sims - before;
    for (std::size_t i = lostBefore; i < c.v.lostRuns.size(); ++i) ++tally.lostRuns[std::to_string(c.v.lostRuns[i])];
    if (!ok) {
      --good;
      simsRejected += c.v.sims;
      ++rejects[c.arch + " in " + c.frame + ": " + c.v.reason];
      return false;
    }
    // Measured on the candidate about to be kept only: it costs as much as the proof.
    OrderShare share;
    if (lastTenth || showpiece) {
      const bool capped = lastTenth && c.strict;
      share = MeasureRecord(c.v.record, false, t.number, ws, capped ? kMaxOrderShare : 1);
      tally.sims += share.played;
      tally.simsBy["orders"] += share.played;
      if (capped && (share.cut || share.share() >= kMaxOrderShare)) {
        --good;
        simsRejected += c.v.sims + share.played;
        ++rejects[c.arch + " in " + c.frame + ": too many pull orders win"];
        return false;
      }
    }
    j["ok"] = true;
    j["archetype"] = c.arch;
    j["frame"] = c.frame;
    j["attempt"] = c.attempt;  // as an exclude file names it
    j["shelf"] = c.shelved;
    if (share.played > 0) {
      j["order_share"] = std::round(share.share() * 1e4) / 1e4;
      j["orders_played"] = share.played;
    }
    j["full_share"] = std::round(c.full * 1e4) / 1e4;
    j["family"] = FamilyOf(c.d, static_cast<int>(c.v.order.size()));
    j["pins"] = c.d.pins.size();
    j["moves"] = c.v.order.size();
    j["balls"] = c.d.balls.size();
    j["bombs"] = c.d.bombs.size();
    j["text"] = LevelText(c.v.record);
    return true;
  };
  const int maxAttempts = AttemptsFor(t, o.maxAttempts, avoid != nullptr);
  const int strictAttempts = StrictAttemptsFor(t, maxAttempts, lastTenth);
  for (int attempt = 0; attempt < maxAttempts && !kept; ++attempt) {
    attempts = attempt + 1;
    if (excluded.Has(t.challenge, t.number, attempt)) {
      ++rejects["set aside by hand"];
      continue;
    }
    const std::string arch = ArchetypeFor(o.seed, t.number, t.challenge, attempt, o.basicCount);
    Rng rng(MixSeed(o.seed, static_cast<std::uint64_t>(t.number) + (t.challenge ? 100000u : 0u),
                    static_cast<std::uint64_t>(attempt)));
    LevelPlan plan = PlanFor(t.number, t.challenge, rng);
    plan.frame = FrameFor(o.seed, t.number, t.challenge, attempt, arch);
    const std::string frame = FrameName(plan.frame.kind);
    const std::string label = arch + " in " + frame;
    Draft d = FindArchetype(arch).make(rng, plan);
    // Before any simulation: a design drawn like an accepted level is not judged.
    if (avoid && o.maxLikeness > 0 && avoid->TooClose(ToRecord(d, {}, 0), t.challenge, t.number, o.maxLikeness) >= 0) {
      ++rejects[label + ": looks like an accepted level"];
      continue;
    }
    // Nothing the player has not been taught yet.
    if (const std::string what = Untaught(MechanicsOf(d), t.challenge || t.number >= kTeachGrey, plan.bombs,
                                          plan.spikes, plan.bigBall);
        !what.empty()) {
      ++rejects[label + ": " + what + " not taught yet"];
      continue;
    }
    if (t.challenge && attempt < maxAttempts - 10 &&
        static_cast<int>(d.pins.size()) > MaxChallengePins(t.number, o.challengeCount)) {
      ++rejects[label + ": too many pins this early"];
      continue;
    }
    const int simsBefore = tally.sims;
    const Draft laidOut = shelf ? d : Draft{};
    Verdict v = Judge(d, jo, ws);
    tally.Add(v);
    auto reject = [&](const std::string& why) {
      simsRejected += tally.sims - simsBefore;
      ++rejects[label + ": " + why];
    };
    // The proof runs that fail most, before the costlier steps below.
    if (v.ok) {
      const int before = v.sims;
      Prove(v, jo, ws, 0, kScreenRuns);
      tally.sims += v.sims - before;
      tally.simsBy["robust"] += v.sims - before;
      if (!v.ok && !v.lostRuns.empty()) ++tally.lostRuns[std::to_string(v.lostRuns.back())];
    }
    if (!v.ok) {
      reject(v.reason);
      continue;
    }
    const bool strict = attempt < strictAttempts;
    // The pins a level has hold longer than its share: a level that cannot
    // find its share falls back on the easiest designs, two-pin ones first.
    const bool pinsStrict = attempt < maxAttempts - 10;
    bool shelved = false;
    // A shelf holds a bomb: none before bombs are taught.
    if (shelf && plan.bombs && v.order.size() >= d.pins.size()) {
      int shelfSims = 0;
      std::string why;
      shelved = AddShelf(d, laidOut, v, jo, ws, shelfSims, why);
      tally.sims += shelfSims;
      tally.simsBy["shelf"] += shelfSims;
      if (!shelved) ++shelfFailed[why];
    }
    // Settling moves the balls a little: the finished record is checked too.
    if (avoid && o.maxLikeness > 0 && avoid->TooClose(v.record, t.challenge, t.number, o.maxLikeness) >= 0) {
      ++rejects[label + ": looks like an accepted level"];
      continue;
    }
    // Made again because its family was full: another family, or one with room.
    if (avoid && !t.challenge &&
        avoid->FamilyFull(FamilyOf(d, static_cast<int>(v.order.size())), t.number, kFamilyCap, kFamilyPerHundred)) {
      reject("its family is full");
      continue;
    }
    // The climb: late levels with two pins or won by one are rare breathers.
    // Kept while the level's rules are in force, so that every level is made.
    if (pinsStrict && !t.challenge && t.number > 100 && d.pins.size() <= 2 && !Breather(t.number)) {
      reject("two pins past the first hundred");
      continue;
    }
    if (pinsStrict && !t.challenge && t.number > 50 && v.order.size() <= 1 && !Breather(t.number)) {
      reject("won by one pin");
      continue;
    }
    if (pinsStrict && t.challenge && static_cast<int>(d.pins.size()) < MinChallengePins(t.number, o.challengeCount)) {
      reject("too few pins this late");
      continue;
    }
    const FullShare full = MeasureFullLength(v.record, t.challenge, t.number, ws, kFullCap, strict ? band.high : 1);
    tally.sims += full.share.played;
    tally.simsBy["full orders"] += full.share.played;
    if (full.undecided > 0) {
      reject("a ball can rest outside the basket");
      continue;
    }
    if (strict && (full.share.cut || !band.Holds(full.share.share()))) {
      reject(full.share.cut || full.share.share() > band.high ? "too many full orders win" : "too few full orders win");
      continue;
    }
    // A challenge's budget should leave pins in; one that pulls every pin is
    // kept aside in case no design that leaves pins in passes.
    if (t.challenge && strict && v.order.size() >= d.pins.size()) {
      reject("budget pulls every pin");
      fallback.push_back({Score(d, v), attempt, arch, frame, std::move(d), std::move(v), shelved, false, full.share.share()});
      continue;
    }
    ++good;
    pool.push_back({Score(d, v), attempt, arch, frame, std::move(d), std::move(v), shelved, strict, full.share.share()});
    if (static_cast<int>(pool.size()) >= want) kept = proveBest();
  }
  while (!kept && !pool.empty()) kept = proveBest();
  if (!kept && !fallback.empty()) {
    // Judged again: each counts once, as kept or by why its proof failed.
    for (const Candidate& c : fallback) {
      const std::string key = c.arch + " in " + c.frame + ": budget pulls every pin";
      if (--rejects[key] <= 0) rejects.erase(key);
    }
    good += static_cast<int>(fallback.size());
    pool = std::move(fallback);
    while (!kept && !pool.empty()) kept = proveBest();
  }
  if (!j.contains("ok")) j["ok"] = false;
  j["attempts"] = attempts;
  j["good"] = good;  // candidates that passed all but the proof; the most demanding proven one is kept
  j["sims"] = tally.sims;
  j["sims_rejected"] = simsRejected;  // spent on candidates that were rejected
  j["sims_by"] = tally.simsBy;
  j["lost_runs"] = tally.lostRuns;
  j["rejects"] = rejects;
  j["shelf_failed"] = shelfFailed;  // why designs that pull every pin got no shelf
  j["seconds"] = std::chrono::duration<double>(Clock::now() - start).count();
  return j.dump();
}

}  // namespace

bool InLastTenth(int number, int basicCount) { return number <= basicCount && 10 * number > 9 * basicCount; }

Taught TaughtBy(int basicLevel) {
  return {basicLevel >= kTeachGrey, basicLevel >= kTeachBombs, basicLevel >= kTeachSpikes, basicLevel >= kTeachBigBall};
}

LevelPlan PlanFor(int number, bool challenge, Rng& rng) {
  LevelPlan s;
  s.number = number;
  s.challenge = challenge;
  const Taught taught = TaughtBy(challenge ? BasicBefore(number) : number);
  s.bombs = taught.bombs;
  s.spikes = taught.spikes;
  s.bigBall = taught.bigBall;
  if (challenge) {
    s.difficulty = std::min(1.0f, 0.25f + 0.75f * static_cast<float>(number) / 130.0f);
  } else {
    s.difficulty = std::clamp(static_cast<float>(number - 1) / 498.0f, 0.0f, 1.0f);
  }
  if (!challenge && number <= 10) {
    s.radius = 0.5f;
    s.colours = number <= 3 ? 2 : 3;
    return s;
  }
  // Smaller balls, and so more of them, as the levels go on.
  const float d = s.difficulty;
  const float w[4] = {0.7f * (1 - d) + 0.1f, 0.35f, 0.2f + 0.35f * d, 0.05f + 0.4f * d};
  const float radii[4] = {0.5f, 0.45f, 0.4f, 0.35f};
  float x = rng.Uniform(0, w[0] + w[1] + w[2] + w[3]);
  s.radius = radii[3];
  for (int i = 0; i < 4; ++i) {
    if (x < w[i]) {
      s.radius = radii[i];
      break;
    }
    x -= w[i];
  }
  s.colours = rng.Int(1, 3);
  return s;
}

std::string ArchetypeFor(std::uint64_t seed, int number, bool challenge, int attempt, int basicCount) {
  if (!challenge && number >= 1 && number <= 10 && Known(kTeaching[number - 1]))
    return kTeaching[number - 1];
  // Showpieces are the biggest designs: several sources over hazards.
  if (!challenge && Showpiece(number, basicCount) && attempt < 24 && Known("gauntlet")) return "gauntlet";
  const std::string plan = Planned(seed, number, challenge);
  if (attempt < 24) return plan;
  // A level whose plan keeps failing tries other designs.
  Rng rng(MixSeed(seed, static_cast<std::uint64_t>(number) + (challenge ? 100000u : 0u), 0xB00 + attempt));
  return PickWeighted(rng, std::max(number, 11), challenge, "");
}

int Generate(const GenerateOptions& o) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  std::vector<Task> tasks = ParseOnly(o.only, o.basicCount, o.challengeCount);
  // The costliest levels (late and challenge ones) first, so no long one is left for the end.
  auto cost = [](const Task& t) { return t.challenge ? 450 + t.number / 2 : t.number; };
  std::stable_sort(tasks.begin(), tasks.end(), [&](const Task& a, const Task& b) { return cost(a) > cost(b); });
  ExcludeList excluded;
  if (!o.exclude.empty()) {
    std::string error;
    if (!excluded.Load(o.exclude, error)) {
      std::cerr << "levelgen: " << error << "\n";
      return 2;
    }
  }
  fs::create_directories(fs::path(o.out) / "Level_Data");
  fs::create_directories(fs::path(o.out) / "BonusLevel_Data");
  std::ofstream report;
  if (!o.report.empty()) report.open(o.report);

  int made = 0, failed = 0;
  long candidates = 0, sims = 0, outranked = 0, simsRejected = 0;
  std::map<std::string, int> rejects, keptBy;
  std::map<std::string, long> simsBy;
  std::map<int, long> lostRuns;
  int challengesKept = 0, challengesLeavingPins = 0;
  const bool tty = isatty(STDERR_FILENO);
  // The look-alike hook: every accepted level's picture, the shipped files
  // this run does not make included, so --only avoids the rest of the set.
  const bool distinct = o.maxLikeness > 0;
  Accepted accepted;
  std::vector<game::ReadData> records(tasks.size());
  std::vector<std::string> families(tasks.size());
  if (distinct) {
    std::map<std::pair<bool, int>, bool> making;
    for (const Task& t : tasks) making[{t.challenge, t.number}] = true;
    auto preload = [&](bool challenge, int number) {
      if (making.count({challenge, number})) return;
      const std::string name = challenge ? "GeneratedChallengeLevel_" : "GeneratedLevel_";
      std::ifstream in(fs::path(o.out) / (challenge ? "BonusLevel_Data" : "Level_Data") /
                       (name + std::to_string(number) + ".json"));
      if (!in) return;
      std::stringstream text;
      text << in.rdbuf();
      const game::LevelParseResult parsed = game::ParseLevel(text.str(), name);
      if (parsed.ok) accepted.Set(challenge, number, parsed.data);
    };
    for (int n = 1; n <= o.basicCount; ++n) preload(false, n);
    for (int k = 0; k < o.challengeCount; ++k) preload(true, k);
  }
  std::vector<std::size_t> round(tasks.size());
  for (std::size_t i = 0; i < tasks.size(); ++i) round[i] = i;
  int remade = 0, keptAlike = 0;
  bool again = false;  // a round that makes look-alikes again, avoiding the accepted levels
  std::unique_ptr<Workspace> ws;
  for (int pass = 0; pass < 4 && !round.empty(); ++pass) {
    // The set the workers avoid changes only between rounds (with --jobs 1
    // the work runs in this process and would otherwise see it change).
    std::vector<std::size_t> settled;
    platform::RunPool(
        o.jobs, round.size(),
        [&](std::size_t k) {
          if (!ws) ws = std::make_unique<Workspace>(o.assets);  // one per worker process
          return Work(o, tasks[round[k]], *ws, excluded, again ? &accepted : nullptr);
        },
        [&](std::size_t k, const std::string& text) {
          const std::size_t i = round[k];
          const Task& t = tasks[i];
          const std::string name =
              t.challenge ? "GeneratedChallengeLevel_" + std::to_string(t.number) : "GeneratedLevel_" + std::to_string(t.number);
          nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
          if (again && (j.is_discarded() || !j.value("ok", false))) {
            // No distinct design found: the first one stays, look-alike or not.
            ++keptAlike;
            settled.push_back(i);
            std::cerr << (tty ? "\r" : "") << "levelgen: " << name << " keeps a look-alike design\n";
          } else if (j.is_discarded() || !j.value("ok", false)) {
            ++failed;
            std::cerr << (tty ? "\r" : "") << "levelgen: no level made for " << name << "\n";
          } else {
            const fs::path file = fs::path(o.out) / (t.challenge ? "BonusLevel_Data" : "Level_Data") / (name + ".json");
            const std::string levelText = j["text"].get<std::string>();
            std::ofstream(file) << levelText;
            if (again) {
              ++remade;
            } else {
              ++made;
              ++keptBy[j["archetype"].get<std::string>()];
            }
            const game::LevelParseResult parsed = game::ParseLevel(levelText, name);
            if (parsed.ok) {
              records[i] = parsed.data;
              families[i] = j.value("family", "");
              settled.push_back(i);
            }
            j.erase("text");
          }
          if (again && !j.is_discarded()) j["round"] = pass;  // the same level made again
          if (!j.is_discarded()) {
            candidates += j.value("attempts", 0);
            outranked += std::max(0, j.value("good", 0) - 1);
            for (auto& [k, v] : j["rejects"].items()) rejects[k] += v.get<int>();
            sims += j.value("sims", 0);
            simsRejected += j.value("sims_rejected", 0);
            for (auto& [k, v] : j["sims_by"].items()) simsBy[k] += v.get<int>();
            for (auto& [k, v] : j["lost_runs"].items()) lostRuns[std::stoi(k)] += v.get<int>();
            if (t.challenge && j.value("ok", false)) {
              ++challengesKept;
              if (j.value("moves", 0) < j.value("pins", 0)) ++challengesLeavingPins;
            }
            if (report.is_open()) report << j.dump() << std::endl;
          }
          if (tty)
            std::cerr << "\r" << made + failed << "/" << tasks.size() << " levels (" << failed << " failed)" << std::flush;
        });
    if (tty) std::cerr << "\n";
    // Of each pair too alike the lower number stays; the other is made again.
    // Rounds run in a fixed order on fixed inputs, so any --jobs gives the same set.
    // Families past their caps: the first levels of each stay, the rest are made again.
    round.clear();
    for (std::size_t i : settled) {
      accepted.Set(tasks[i].challenge, tasks[i].number, records[i]);
      if (!tasks[i].challenge && !families[i].empty()) accepted.SetFamily(tasks[i].number, families[i]);
    }
    std::map<std::pair<bool, int>, std::size_t> index;
    for (std::size_t i = 0; i < tasks.size(); ++i) index[{tasks[i].challenge, tasks[i].number}] = i;
    // A shipped file this run does not make stays as it is.
    if (distinct)
      for (const auto& key : accepted.TakeLookAlikes(o.maxLikeness, [&](bool ch, int n) { return index.count({ch, n}) > 0; }))
        round.push_back(index.at(key));
    const std::size_t alike = round.size();
    for (int n : accepted.TakeFamilyOverflow(kFamilyCap, kFamilyPerHundred, [&](int n) { return index.count({false, n}) > 0; }))
      round.push_back(index.at({false, n}));
    std::sort(round.begin(), round.end());
    if (!round.empty())
      std::printf("%zu levels look like another level, %zu are past their family's caps: made again\n", alike,
                  round.size() - alike);
    again = true;
  }
  if (distinct) std::printf("%d levels made again to look distinct, %d kept a look-alike\n", remade, keptAlike);

  const double minutes = std::chrono::duration<double>(Clock::now() - start).count() / 60;
  long rejected = 0;
  for (const auto& [k, v] : rejects) rejected += v;
  std::printf("%d levels made, %d failed in %.1f min (%.1f kept per minute, %d jobs)\n", made, failed, minutes,
              minutes > 0 ? made / minutes : 0.0, o.jobs);
  std::printf("%ld candidates judged, %ld rejected (%.0f%%), %ld passed but a more demanding one was kept, %ld simulations\n",
              candidates, rejected,
              candidates > 0 ? 100.0 * static_cast<double>(rejected) / static_cast<double>(candidates) : 0.0, outranked,
              sims);
  for (const auto& [k, v] : rejects)
    std::printf("  rejected %5d  %s (%.1f%% of candidates)\n", v, k.c_str(),
                100.0 * v / static_cast<double>(std::max(1L, candidates)));
  for (const auto& [k, v] : keptBy) std::printf("  kept %5d  %s\n", v, k.c_str());
  std::printf("simulations: %ld on rejected candidates (%.0f%%);", simsRejected,
              100.0 * static_cast<double>(simsRejected) / static_cast<double>(std::max(1L, sims)));
  for (const auto& [k, v] : simsBy) std::printf(" %s %ld", k.c_str(), v);
  std::printf("\n");
  std::vector<std::pair<long, int>> byLosses;
  for (const auto& [k, v] : lostRuns) byLosses.push_back({v, k});
  std::sort(byLosses.rbegin(), byLosses.rend());
  std::printf("proof runs that ended most robustness checks:");
  for (std::size_t i = 0; i < byLosses.size() && i < 12; ++i)
    std::printf(" %d (%s) %ld;", byLosses[i].second,
                game::Describe(*[&] {
                  for (const auto& r : ProofRuns())
                    if (r.index == byLosses[i].second) return r.run;
                  return ProofRuns().front().run;
                }()).c_str(),
                byLosses[i].first);
  std::printf("\n");
  if (challengesKept > 0)
    std::printf("%d of %d challenge levels (%.0f%%) have a budget below their pins\n", challengesLeavingPins,
                challengesKept, 100.0 * challengesLeavingPins / challengesKept);
  return failed == 0 ? 0 : 1;
}

}  // namespace levelgen
