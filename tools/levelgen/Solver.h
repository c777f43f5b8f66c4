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
};

/// Plays the draft (positions are settled in place) and returns the verdict.
/// One judge at a time per process: the game runs on globals.
Verdict Judge(Draft& draft, const JudgeOptions& options, Workspace& workspace);

/// The outcome of one run of the record with these pulls ("won", "lost", "undecided", "skipped").
std::string PlayOrder(const game::ReadData& record, const std::vector<int>& pinIds, bool challenge, int number,
                      const game::SweepRun& run, Workspace& workspace);

}  // namespace levelgen
