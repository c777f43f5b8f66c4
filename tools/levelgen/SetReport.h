#pragma once
// The set report: families of levels, mechanics, pins, winning shares and
// budgets over the set, and its closest pairs, as a Markdown section.
#include <string>
#include <vector>

#include "SetFacts.h"
#include "game/level/LevelPieces.h"

namespace levelgen {

/// Levels closer than this piece by piece (and with the same winning pattern) are one family.
inline constexpr float kFamilyDistance = 2.0f;
/// The distance validation calls a clone.
inline constexpr float kCloneDistance = 1.0f;

/// A family number per level (0, 1, ... in order of each family's first
/// level): chains of pairs whose pieces all lie within `tolerance` of a
/// partner and whose winning patterns are the same.
std::vector<int> Families(const std::vector<LevelFacts>& facts, const std::vector<game::pieces::Shape>& shapes,
                          float tolerance);

struct SetSummary {
  std::vector<LevelFacts> facts;          // basic levels by number, then challenges
  std::vector<int> family;                // per level
  game::pieces::Report clones;            // at kCloneDistance over the whole set
  std::string chart;                      // the chart's file name beside the page ("" for none)
};

/// The generated section's body (Markdown, ending in a newline).
std::string FormatReport(const SetSummary& summary);

}  // namespace levelgen
