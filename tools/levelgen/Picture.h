#pragma once
// Pictures of a level for people checking the generator's output: the level
// as built at the start, optionally with ball paths, written as PNG.
#include <string>
#include <vector>

#include "Probe.h"
#include "game/level/LevelRecords.h"

namespace levelgen {

/// Draws the record (walls, spikes, pins with handles, basket, balls, bombs)
/// and, when frames is not empty, the ball paths over them; writes a PNG at
/// `pixelsPerUnit` pixels per level unit. False when the file cannot be written.
bool DrawLevel(const game::ReadData& level, const std::vector<ProbeFrame>& frames, const std::string& pngPath,
               int pixelsPerUnit = 20);

/// Several levels side by side (no paths), `columns` to a row, for a quick look over a set.
bool DrawSheet(const std::vector<game::ReadData>& levels, int columns, const std::string& pngPath,
               int pixelsPerUnit = 10);

}  // namespace levelgen
