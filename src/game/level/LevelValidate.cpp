#include <cmath>
#include <string>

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
      case FieldKind::Int32:
      case FieldKind::Bool:
        break;
    }
  }
  return false;
}

}  // namespace

std::string ValidateLevel(const ReadData& data) {
  std::size_t borderPoints = 0;
  for (const point& outline : data.Border) borderPoints += outline.Points.size();
  if (borderPoints == 0) return "no border points";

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
