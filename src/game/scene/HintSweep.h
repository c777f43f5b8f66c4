#pragma once
// The runs a level's hint steps must win before the level ships: several
// paces, many seeds (the game seeds from the clock, and ball turns and pushes
// are random) and window-like frame times. The validator and the generator
// both play exactly these runs.
#include <cstdint>
#include <string>
#include <vector>

#include "game/scene/Simulator.h"

namespace game {

struct SweepRun {
  std::uint64_t seed = 1;
  float gap = 1.0f;       // seconds between pulls
  float gapMax = 0;       // > gap: each gap drawn in [gap, gapMax]
  float frameMin = 0;     // 0: the headless frame time; else frames drawn in [frameMin, frameMax]
  float frameMax = 0;
};

/// Every run, the plain headless one (seed 1, 1 s apart) first.
const std::vector<SweepRun>& HintSweep();
/// Runs the generator plays on top of the sweep before it keeps a level, so
/// that a kept level also wins runs that validation never plays: seeds 2-20
/// 1 s apart, 1.5-3 s apart under seeds 1-3, and other paces in window frames.
const std::vector<SweepRun>& AcceptanceMargin();
/// Sets the request's seed, pace and frame times to the run's, and a time
/// limit that leaves `settleSeconds` after the last of `pulls` pulls.
void ApplySweepRun(const SweepRun& run, int pulls, float settleSeconds, SimRequest& request);
/// "seed 6, pulls 1.5 s apart, frames 1/144–1/30 s", for failure lines.
std::string Describe(const SweepRun& run);

}  // namespace game
