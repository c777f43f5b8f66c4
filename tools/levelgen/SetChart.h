#pragma once
// The set report's chart: per basic level its pins and the share of full pull
// orders that win (with means per fifty), and per challenge the share of
// budget-length orders that win (with its budget, means per fifth).
#include <string>
#include <vector>

#include "SetFacts.h"

namespace levelgen {

/// Draws the chart as PNG; false when it cannot be written.
bool DrawSetChart(const std::vector<LevelFacts>& facts, const std::string& pngPath);

}  // namespace levelgen
