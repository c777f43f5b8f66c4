#pragma once
// Measurements with the real game pieces, used to tune the archetypes (see docs/levels.md).
#include <string>

namespace levelgen {

/// Runs experiment `which` ("capacity": `count` balls of file Radius `radius` dropped as a column
/// into the basket; "big": a big ball dropped onto the basket; "split": a big ball split by spikes
/// over the funnel), prints the outcome and draws it to png when given. Returns the exit code.
int RunLab(const std::string& assets, const std::string& which, float radius, int count, const std::string& png);

}  // namespace levelgen
