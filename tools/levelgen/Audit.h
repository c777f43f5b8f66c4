#pragma once
// Checks of a whole level set that no single level shows: designs too alike
// by pieces or pictures, the climb of full-length order shares, the late easy
// levels, what each level uses before it is taught, and the families.
#include <string>

namespace levelgen {

/// Prints the closest pairs and fails (returns 1) when any two levels of a kind
/// are too alike (TooAlike with `threshold` for pictures).
int NoveltyCommand(const std::string& folder, float threshold, int jobs);
/// Plays and counts what the set's rules ask for; returns 1 when one fails.
int AuditCommand(const std::string& assets, const std::string& folder, int jobs);

}  // namespace levelgen
