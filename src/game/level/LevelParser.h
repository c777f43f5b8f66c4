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

struct LevelParseResult {
  bool ok = false;
  ReadData data;
  std::string error;                  // why ok is false; empty otherwise
  std::vector<std::string> warnings;  // one line per defaulted member, as logged
};

/// Parses one level text; sourceName (e.g. the asset path) prefixes every message.
/// ok is false when the text is not JSON or its root is not an object; then data
/// is default and nothing is logged. Warnings are logged (LEVEL) only when ok.
/// Reentrant; the result owns everything, so text may go once this returns.
LevelParseResult ParseLevel(std::string_view text, std::string_view sourceName);

/// "" when the record can be built, else the first reason it cannot: no border
/// point at all, a pin (Sticks entry) without exactly two points, or any
/// non-finite number anywhere in the record.
std::string ValidateLevel(const ReadData& data);

/// Compact level text for a record, members in record order; ParseLevel reads
/// it back equal. Floats use the shortest text that reads back exactly; a
/// non-finite float, which JSON cannot hold, is written as null.
std::string FormatLevel(const ReadData& data);

}  // namespace game
