#pragma once
// Judges a draft by playing it with game::Simulate: settles the balls, finds
// a winning pull order (the design's own, else a full search over small pin
// sets), checks that it also wins under every run of the hint sweep (seeds,
// paces, window frame times), that some other plausible order does not (from
// level 11), and for challenge levels the fewest moves that win.
#include <map>
#include <string>
#include <vector>

#include "Draft.h"
#include "Workspace.h"
#include "game/level/LevelRecords.h"
#include "game/scene/HintSweep.h"

namespace levelgen {

struct JudgeOptions {
  int number = 1;              // level number (basic) or challenge index
  bool challenge = false;
  bool requireLoser = false;   // some other plausible order must not win
  int fullSearchMaxPins = 4;   // full search of pull orders up to this many pins
  int maxAlternatives = 12;    // other orders tried when looking for a loser
  // Judge everything but the robustness proof, which Prove() then plays: a
  // level proves only the candidate it would keep, not every one it ranks.
  bool deferProof = false;
  bool skipShorter = false;    // a challenge keeps the design's order (already known to be its shortest)
};

struct Verdict {
  bool ok = false;
  std::string reason;          // rejection class when !ok (a short stable word or two)
  std::string detail;          // more words on it
  game::ReadData record;       // the finished level when ok
  std::vector<int> order;      // winning pulls, as draft pin indices
  int sims = 0;                // game::Simulate runs made
  bool loserFound = false;
  std::vector<int> loser;      // an order that does not win (when found)
  std::map<std::string, int> simsBy;  // simulations by step (settle, search, robust, shorter, loser, playback)
  std::vector<int> lostRuns;   // proof runs (ProofRun::index) that ended a robustness check
};

struct ProofRun {
  int index = 0;  // 0-20: sweep runs 1-21; 21 on: the margin's runs in their order
  const game::SweepRun* run = nullptr;
};
/// The runs a winning order must also win, in the order they are played: the
/// rest of the hint sweep and the margin, those that fail most often first.
const std::vector<ProofRun>& ProofRuns();

/// Plays the draft (positions are settled in place) and returns the verdict.
/// One judge at a time per process: the game runs on globals.
Verdict Judge(Draft& draft, const JudgeOptions& options, Workspace& workspace);

/// The robustness proof of a verdict judged with deferProof: its record's
/// winning pulls must win proof runs [from, to) (to < 0: to the last), in
/// ProofRuns() order. Counts its simulations into it; the first few runs make
/// a cheap screen, as they end most failing proofs.
bool Prove(Verdict& verdict, const JudgeOptions& options, Workspace& workspace, int from = 0, int to = -1);
inline constexpr int kScreenRuns = 6;

/// The outcome of one run of the record with these pulls ("won", "lost", "undecided", "skipped").
/// endEarly as in game::SimRequest (0 plays to the outcome call).
std::string PlayOrder(const game::ReadData& record, const std::vector<int>& pinIds, bool challenge, int number,
                      const game::SweepRun& run, Workspace& workspace, int endEarly = 0);

}  // namespace levelgen
