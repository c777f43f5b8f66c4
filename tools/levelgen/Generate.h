#pragma once
// The level set: which archetype and difficulty each level gets, and the
// parallel run that generates, judges and writes every level.
#include <cstdint>
#include <string>

#include "Archetypes.h"
#include "Rng.h"

namespace levelgen {

struct GenerateOptions {
  std::uint64_t seed = 2026;
  int basicCount = 499;
  int challengeCount = 130;
  int jobs = 8;
  int maxAttempts = 80;
  std::string only;    // "b12,c3,b20-b40": just these levels
  std::string assets;  // source assets (audio)
  std::string out;     // asset folder written into
  std::string report;  // JSON lines, one per level
  float maxLikeness = 0;  // > 0: a candidate this alike to an accepted level (or more) is rejected
  std::string exclude;    // candidates never kept, one "b|c LEVEL ATTEMPT" a line (see Exclude.h)
};

/// The basic levels that end the set (its last tenth, 450-499 of 499): the
/// hardest, and each must win fewer than kMaxOrderShare of its pull orders.
bool InLastTenth(int number, int basicCount);
inline constexpr double kMaxOrderShare = 0.15;
/// Levels 100, 200, 300 and 400, and the last basic level (the end of the first
/// pass): the biggest designs, the most demanding of several.
inline bool Showpiece(int number, int basicCount) {
  return number > 0 && (number % 100 == 0 || number == basicCount);
}

/// The level each mechanic is taught on (levels 1-10 teach one idea each),
/// and what has been taught by a basic level.
inline constexpr int kTeachGrey = 4, kTeachBombs = 5, kTeachSpikes = 9, kTeachBigBall = 10;
struct Taught {
  bool grey = true, bombs = true, spikes = true, bigBall = true;
};
Taught TaughtBy(int basicLevel);
/// The basic level a challenge is played after (the challenge after level 4k).
inline int BasicBefore(int challenge) { return 4 * (challenge + 1); }

/// Difficulty, ball size and colour count for a level.
LevelPlan PlanFor(int number, bool challenge, Rng& rng);
/// The archetype a level tries at an attempt (levels 1-10 teach one idea each).
std::string ArchetypeFor(std::uint64_t seed, int number, bool challenge, int attempt, int basicCount);

/// Generates the levels the options name; prints progress and a summary.
/// Returns 0 when every level was made, 1 otherwise.
int Generate(const GenerateOptions& options);

}  // namespace levelgen
