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
};

/// Difficulty, ball size and colour count for a level.
LevelPlan PlanFor(int number, bool challenge, Rng& rng);
/// The archetype a level tries at an attempt (levels 1-10 teach one idea each).
std::string ArchetypeFor(std::uint64_t seed, int number, bool challenge, int attempt);

/// Generates the levels the options name; prints progress and a summary.
/// Returns 0 when every level was made, 1 otherwise.
int Generate(const GenerateOptions& options);

}  // namespace levelgen
