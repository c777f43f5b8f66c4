#pragma once
// The committed text of a level: the game's own compact writer, broken into
// lines (one per member and one per list entry) so a diff shows what changed.
#include <string>

#include "game/level/LevelRecords.h"

namespace levelgen {

/// Level text that ParseLevel reads back equal to `level`.
std::string LevelText(const game::ReadData& level);

}  // namespace levelgen
