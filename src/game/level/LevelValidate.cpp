/*
 * Checks a level record and returns the first problem as text, or an empty string when it finds
 * none. ValidateLevel goes from the plain counts to the full walk: there must be a border point,
 * lists must keep within LevelLimits, pins must have two points, and no listed float may be
 * infinite or NaN. The last check recurses through the tables of LevelSchema.h from kReadData
 * down, so it needs no code per field.
 */
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/level/LevelParser.h"
#include "game/level/LevelSchema.h"

namespace game {
namespace {

using level_schema::FieldDesc;
using level_schema::FieldKind;
using level_schema::RecordDesc;

// Walks every float the member tables list, so fields the game does not use yet
// are checked too. On a hit, path names the value ("Balls[0].Color.r").
bool FindNonFinite(const RecordDesc& desc, const void* record, std::string& path) {
  for (const FieldDesc& field : desc.fields) {
    // The tables hand out mutable addresses; this walk only reads through them.
    const void* slot = field.member(const_cast<void*>(record));
    switch (field.kind) {
      case FieldKind::Float:
        if (!std::isfinite(*static_cast<const float*>(slot))) {
          // The path is built from the inside out: the failing float sets its own name, and each
          // caller puts its part in front, giving r, then Color.r, then Balls[0].Color.r. Without
          // a hit, path is left as it was.
          path = field.name;
          return true;
        }
        break;
      case FieldKind::Object:
        if (FindNonFinite(*field.record, slot, path)) {
          path = std::string(field.name) + '.' + path;
          return true;
        }
        break;
      case FieldKind::Array: {
        const std::size_t n = field.record->size(slot);
        for (std::size_t i = 0; i < n; ++i) {
          if (FindNonFinite(*field.record, field.record->at(slot, i), path)) {
            path = std::string(field.name) + '[' + std::to_string(i) + "]." + path;
            return true;
          }
        }
        break;
      }
      // Integers and bools have no non-finite values, so there is nothing to test.
      case FieldKind::Int32:
      case FieldKind::Bool:
        break;
    }
  }
  return false;
}

// The first list of the record that holds more entries than its limit.
std::string OverLimit(const ReadData& data, std::size_t borderPoints) {
  // A count equal to its limit passes. The border is limited by its total, so two outlines of 30
  // points count as 60, not as two entries.
  const struct {
    const char* what;
    std::size_t count, limit;
  } lists[] = {
      {"border points", borderPoints, LevelLimits::kBorderPoints},
      {"pins", data.Sticks.size(), LevelLimits::kPins},
      {"balls", data.Balls.size(), LevelLimits::kBalls},
      {"bombs", data.Bombs.size(), LevelLimits::kBombs},
      {"spike blocks", data.Spikes.size(), LevelLimits::kSpikes},
      {"rotators", data.Rotators.size(), LevelLimits::kRotators},
      {"hint steps", data.TutorialData.size(), LevelLimits::kHintSteps},
  };
  for (const auto& l : lists)
    if (l.count > l.limit)
      return std::to_string(l.count) + " " + l.what + " (at most " + std::to_string(l.limit) + ")";
  // Only these two need a limit per entry: border points are already limited in total, and
  // ValidateLevel holds each pin to exactly two.
  const std::pair<const char*, const std::vector<point>*> pointLists[] = {{"Rotators", &data.Rotators},
                                                                          {"TutorialData", &data.TutorialData}};
  for (const auto& [name, list] : pointLists)
    for (std::size_t i = 0; i < list->size(); ++i)
      if ((*list)[i].Points.size() > LevelLimits::kPointsPerList)
        return std::string(name) + "[" + std::to_string(i) + "] has " + std::to_string((*list)[i].Points.size()) +
               " points (at most " + std::to_string(LevelLimits::kPointsPerList) + ")";
  return "";
}

}  // namespace

std::string ValidateLevel(const ReadData& data) {
  std::size_t borderPoints = 0;
  // Outlines without points add nothing, so a Border made up of empty outlines is refused just
  // like an empty Border.
  for (const point& outline : data.Border) borderPoints += outline.Points.size();
  if (borderPoints == 0) return "no border points";
  if (std::string why = OverLimit(data, borderPoints); !why.empty()) return why;

  // A level without pins passes; the rule applies to the pins that are present.
  for (std::size_t i = 0; i < data.Sticks.size(); ++i) {
    const std::size_t n = data.Sticks[i].Points.size();
    if (n != 2) {
      return "Sticks[" + std::to_string(i) + "] has " + std::to_string(n) + " points; a pin needs exactly 2";
    }
  }

  std::string path;
  if (FindNonFinite(level_schema::kReadData, &data, path)) return path + " is not a finite number";
  return "";
}

}  // namespace game
