/*
 * Writes a level record as compact JSON without spaces or line breaks, its members named and
 * ordered by the tables of LevelSchema.h. FormatLevel starts AppendRecord at kReadData, and
 * AppendRecord calls itself for nested objects and list elements, all adding to the same string.
 * Members are written even when they hold their defaults.
 */
#include <charconv>
#include <cmath>
#include <string>

#include "game/level/FloatText.h"
#include "game/level/LevelParser.h"
#include "game/level/LevelSchema.h"

namespace game {
namespace {

using level_schema::FieldDesc;
using level_schema::FieldKind;
using level_schema::RecordDesc;

void AppendFloat(std::string& out, float value) {
  // JSON has no notation for infinity or NaN, so null keeps the text well-formed at the cost of
  // the value.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
#if defined(__cpp_lib_to_chars)
  // Without a format or precision, to_chars gives the shortest text that reads back as the same
  // float, such as 0.1, and always uses a point whatever the locale.
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars adds no terminator, so the length has to come from end.
  out.append(buffer, ec == std::errc{} ? end : buffer);
#else
  out += ShortestFloatText(value);
#endif
}

void AppendRecord(std::string& out, const RecordDesc& desc, const void* record) {
  out += '{';
  bool first = true;
  for (const FieldDesc& field : desc.fields) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += field.name;  // member names are plain identifiers: nothing to escape
    out += "\":";
    // The tables hand out mutable addresses; this only reads through them.
    const void* slot = field.member(const_cast<void*>(record));
    switch (field.kind) {
      case FieldKind::Float:
        AppendFloat(out, *static_cast<const float*>(slot));
        break;
      case FieldKind::Int32:
        out += std::to_string(*static_cast<const std::int32_t*>(slot));
        break;
      case FieldKind::Bool:
        out += *static_cast<const bool*>(slot) ? "true" : "false";
        break;
      case FieldKind::Object:
        AppendRecord(out, *field.record, slot);
        break;
      case FieldKind::Array: {
        out += '[';
        const std::size_t n = field.record->size(slot);
        for (std::size_t i = 0; i < n; ++i) {
          if (i > 0) out += ',';
          AppendRecord(out, *field.record, field.record->at(slot, i));
        }
        out += ']';
        break;
      }
    }
  }
  out += '}';
}

}  // namespace

std::string FormatLevel(const ReadData& data) {
  std::string out;
  AppendRecord(out, level_schema::kReadData, &data);
  return out;
}

}  // namespace game
