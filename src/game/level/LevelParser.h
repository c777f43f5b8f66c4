#pragma once
// Level text -> ReadData. Pure: no engine, no files; warnings go to the LEVEL log.
//
// Members match fields by exact name first, then ignoring ASCII letter case; an
// exact spelling always wins over a case-folded one. Unknown members are ignored,
// absent ones keep their defaults, and a null or wrongly typed member reads as its
// default with one warning naming its path.
#include <string>
#include <string_view>
#include <vector>

#include "game/level/LevelRecords.h"

namespace game {

/// How big a level may be. The shipped levels stay far below these (at most
/// 26 border points, 8 pins, 16 balls); past them construction and the physics
/// slow down by whole seconds a frame, so a level beyond them is refused.
struct LevelLimits {
  static constexpr std::size_t kTextBytes = 1 << 20;
  static constexpr std::size_t kBorderPoints = 1024;
  static constexpr std::size_t kPins = 64;
  static constexpr std::size_t kBalls = 256;
  static constexpr std::size_t kBombs = 64;
  static constexpr std::size_t kSpikes = 64;
  static constexpr std::size_t kRotators = 64;
  static constexpr std::size_t kHintSteps = 64;
  static constexpr std::size_t kPointsPerList = 64;  // a rotator's or a hint step's points
};

struct LevelParseResult {
  bool ok = false;
  ReadData data;
  std::string error;                  // why ok is false; empty otherwise
  std::vector<std::string> warnings;  // one line per defaulted member, as logged
};

/// Parses one level text; sourceName (e.g. the asset path) prefixes every message.
/// ok is false when the text is not JSON, its root is not an object, or it is
/// longer than LevelLimits::kTextBytes; then data is default and nothing is
/// logged. Warnings are logged (LEVEL) only when ok.
/// Reentrant; the result owns everything, so text may go once this returns.
LevelParseResult ParseLevel(std::string_view text, std::string_view sourceName);

/// "" when the record can be built, else the first reason it cannot: no border
/// point at all, a pin (Sticks entry) without exactly two points, more pieces
/// than LevelLimits allows, or any non-finite number anywhere in the record.
std::string ValidateLevel(const ReadData& data);

/// Compact level text for a record, members in record order; ParseLevel reads
/// it back equal. Floats use the shortest text that reads back exactly; a
/// non-finite float, which JSON cannot hold, is written as null.
std::string FormatLevel(const ReadData& data);

}  // namespace game
