/*
 * Reads level JSON into a ReadData in a single pass over the parser's events, without building a
 * document tree. ParseLevel checks the text size, then lets the JSON library drive a LevelSax,
 * whose stack of frames mirrors the records and lists currently open. A key selects a field from
 * the schema table, and the next scalar or opening bracket fills that field and clears the
 * selection. Unknown members are skipped by a depth counter, while wrongly typed ones are
 * defaulted and leave a warning. Oversized or malformed text, or a root that is not an object,
 * fails the whole parse.
 */
#include "game/level/LevelParser.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "game/level/LevelSchema.h"
#include "platform/Log.h"

namespace game {
namespace {

using level_schema::FieldDesc;
using level_schema::FieldKind;
using level_schema::RecordDesc;
using Json = nlohmann::json;

constexpr std::string_view kSubsystem = "LEVEL";

// Folds only A to Z, independent of locale; bytes outside that range must match exactly.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + ('a' - 'A'));
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + ('a' - 'A'));
    if (ca != cb) return false;
  }
  return true;
}

// Rounds as IEEE conversion does, without relying on the out-of-range cast:
// from FLT_MAX + half an ulp up a double overflows to infinity (which
// validation rejects); below that it rounds to FLT_MAX.
float ToFloat(double value) {
  constexpr double kOverflow = 0x1.ffffffp+127;  // 2^128 - 2^103
  const double magnitude = std::fabs(value);
  // The text 3.4028235e38 lies just above FLT_MAX as a double and still becomes FLT_MAX, while
  // 1e39 becomes infinity.
  if (magnitude <= static_cast<double>(FLT_MAX)) return static_cast<float>(value);
  const float clamped = magnitude >= kOverflow ? std::numeric_limits<float>::infinity() : FLT_MAX;
  return value < 0 ? -clamped : clamped;
}

// Wording for warnings; it has to stay in step with what SetDefault stores for the same kind.
const char* DefaultText(FieldKind kind) {
  switch (kind) {
    case FieldKind::Float:
    case FieldKind::Int32:
      return "0";
    case FieldKind::Bool:
      return "false";
    case FieldKind::Object:
      return "defaults";
    case FieldKind::Array:
      return "an empty list";
  }
  return "defaults";
}

// One JSON scalar as the SAX parser hands it over.
struct Scalar {
  enum class Type : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String } type;
  bool boolean = false;
  std::int64_t integer = 0;
  std::uint64_t unsignedInteger = 0;
  double number = 0;
  // Borrowed from the parser's callback argument, so a Scalar must not outlive the event that made
  // it.
  const std::string* text = nullptr;  // the number's or string's source text

  const char* Describe() const {
    switch (type) {
      case Type::Null:
        return "null";
      case Type::Bool:
        return "a boolean";
      case Type::Integer:
      case Type::Unsigned:
      case Type::Float:
        return "a number";
      case Type::String:
        return "a string";
    }
    return "a value";
  }
};

// Fills a ReadData straight from SAX events: no DOM, and keys are matched
// against the small member table of the record being read.
class LevelSax {
 public:
  LevelSax(ReadData& out, std::string_view source, std::vector<std::string>& warnings)
      : out_(out), source_(source), warnings_(warnings) {
    stack_.reserve(8);
  }

  // The value handlers return true even for unusable values, because false would make the parser
  // stop. Only parse_error ends the parse.
  bool null() { return OnScalar({.type = Scalar::Type::Null}); }
  bool boolean(bool v) { return OnScalar({.type = Scalar::Type::Bool, .boolean = v}); }
  bool number_integer(Json::number_integer_t v) {
    return OnScalar({.type = Scalar::Type::Integer, .integer = v});
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    return OnScalar({.type = Scalar::Type::Unsigned, .unsignedInteger = v});
  }
  bool number_float(Json::number_float_t v, const Json::string_t& text) {
    return OnScalar({.type = Scalar::Type::Float, .number = v, .text = &text});
  }
  bool string(Json::string_t& v) { return OnScalar({.type = Scalar::Type::String, .text = &v}); }
  // JSON text has no binary values, but the library's SAX interface requires this handler.
  bool binary(Json::binary_t&) { return OnScalar({.type = Scalar::Type::String}); }

  bool start_object(std::size_t) { return OnStart(true); }
  bool end_object() { return OnEnd(); }
  bool start_array(std::size_t) { return OnStart(false); }
  bool end_array() { return OnEnd(); }

  // Outside a skipped subtree a key belongs to the object on top of the stack, so back() is valid
  // here. A name without a match leaves pending null, and the value that follows is dropped.
  bool key(Json::string_t& name) {
    if (skipDepth_ > 0) return true;
    Frame& top = stack_.back();
    top.pending = Match(top, name);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    error_ = ex.what();
    return false;
  }

  const std::string& error() const { return error_; }
  const char* rootProblem() const { return rootProblem_; }

 private:
  struct Frame {
    bool isArray = false;
    const RecordDesc* desc = nullptr;  // object: its type; array: the element type
    // Points into the parent's record or list. A list grows only while its own frame is on top,
    // after its open element has closed, so an element pointer stays valid for as long as its
    // frame exists.
    void* target = nullptr;            // object: the record; array: the std::vector
    // How this frame hangs off its parent, for warning paths.
    std::string_view label{};          // member name, when the parent is an object
    std::size_t elementIndex = 0;      // index, when the parent is an array
    bool isElement = false;
    // Object frames.
    const FieldDesc* pending = nullptr;  // field the next value fills; null skips it
    std::uint32_t exactSeen = 0;         // bit i: field i was named with exact case
    // Array frames: elements started so far.
    std::size_t count = 0;
  };

  // Tries exact names before folded ones. For a field named Radius, "Radius" followed by "radius"
  // keeps the first value, since the second key returns null; in the opposite order the exact
  // spelling replaces the folded one.
  const FieldDesc* Match(Frame& frame, std::string_view name) {
    const auto fields = frame.desc->fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].name.size() == name.size() &&
          std::memcmp(fields[i].name.data(), name.data(), name.size()) == 0) {
        // One bit per field limits a record type to 32 fields.
        frame.exactSeen |= 1u << i;
        return &fields[i];
      }
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (EqualsIgnoreAsciiCase(fields[i].name, name)) {
        // An exact spelling already read wins over any case-folded one.
        return (frame.exactSeen & (1u << i)) != 0 ? nullptr : &fields[i];
      }
    }
    return nullptr;
  }

  // The kind alone decides how the untyped slot is cast, so slot must be the address that this
  // same field's member function returned.
  static void SetDefault(const FieldDesc& field, void* slot) {
    switch (field.kind) {
      case FieldKind::Float:
        *static_cast<float*>(slot) = 0;
        break;
      case FieldKind::Int32:
        *static_cast<std::int32_t*>(slot) = 0;
        break;
      case FieldKind::Bool:
        *static_cast<bool*>(slot) = false;
        break;
      case FieldKind::Object:
        field.record->reset(slot);
        break;
      case FieldKind::Array:
        field.record->clear(slot);
        break;
    }
  }

  // Path of the frames below the root, e.g. "Balls[2]".
  std::string FramePath() const {
    std::string path;
    // Starts at 1 because the root has no name. Frames for the root, Balls and its element 2 give
    // "Balls[2]", to which MemberPath adds ".Radius" for a member of that element.
    for (std::size_t i = 1; i < stack_.size(); ++i) {
      const Frame& f = stack_[i];
      if (f.isElement) {
        path += '[';
        path += std::to_string(f.elementIndex);
        path += ']';
      } else {
        if (!path.empty()) path += '.';
        path += f.label;
      }
    }
    return path;
  }

  std::string MemberPath(std::string_view member) const {
    std::string path = FramePath();
    if (!path.empty()) path += '.';
    path += member;
    return path;
  }

  std::string ElementPath(std::size_t index) const {
    return FramePath() + '[' + std::to_string(index) + ']';
  }

  // Builds lines such as "name: Balls[2].Radius is null; using 0". The fixed words take 14
  // characters, so the reserved size holds the whole line.
  void Warn(const std::string& path, std::string_view problem, std::string_view replacement) {
    std::string line;
    line.reserve(source_.size() + path.size() + problem.size() + replacement.size() + 16);
    line.append(source_).append(": ").append(path).append(" is ").append(problem);
    line.append("; using ").append(replacement);
    warnings_.push_back(std::move(line));
  }

  // Whole numbers are accepted too, rounded to the nearest float: 16777217 is stored as 16777216.
  // A null, boolean or string stores 0 and warns.
  void StoreFloat(const FieldDesc& field, float* slot, const Scalar& v) {
    switch (v.type) {
      case Scalar::Type::Integer:
        *slot = static_cast<float>(v.integer);
        return;
      case Scalar::Type::Unsigned:
        *slot = static_cast<float>(v.unsignedInteger);
        return;
      case Scalar::Type::Float:
        *slot = ToFloat(v.number);
        return;
      default:
        *slot = 0;
        Warn(MemberPath(field.name), v.Describe(), "0");
    }
  }

  // The slot is zeroed before the value is examined, so each branch that warns leaves the 0 it
  // reports.
  void StoreInt32(const FieldDesc& field, std::int32_t* slot, const Scalar& v) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    *slot = 0;
    switch (v.type) {
      case Scalar::Type::Integer:
        if (v.integer >= kMin && v.integer <= kMax) {
          *slot = static_cast<std::int32_t>(v.integer);
        } else {
          Warn(MemberPath(field.name), "out of 32-bit range (" + std::to_string(v.integer) + ")", "0");
        }
        return;
      case Scalar::Type::Unsigned:
        // Compares as unsigned 64-bit, so a large value cannot wrap to a negative one and pass.
        // 3000000000 is over the limit and reads as 0 with a warning.
        if (v.unsignedInteger <= static_cast<std::uint64_t>(kMax)) {
          *slot = static_cast<std::int32_t>(v.unsignedInteger);
        } else {
          Warn(MemberPath(field.name), "out of 32-bit range (" + std::to_string(v.unsignedInteger) + ")",
               "0");
        }
        return;
      case Scalar::Type::Float:
        // Numbers written with a fraction or exponent are fine if whole: 3.0 and 1e2 pass, 2.5
        // does not. The range test has to precede the cast, which is undefined for a double that
        // does not fit.
        if (std::trunc(v.number) != v.number) {
          Warn(MemberPath(field.name), "not a whole number (" + *v.text + ")", "0");
        } else if (v.number < kMin || v.number > kMax) {
          Warn(MemberPath(field.name), "out of 32-bit range (" + *v.text + ")", "0");
        } else {
          *slot = static_cast<std::int32_t>(v.number);
        }
        return;
      default:
        Warn(MemberPath(field.name), v.Describe(), "0");
    }
  }

  bool OnScalar(const Scalar& v) {
    if (skipDepth_ > 0) return true;
    // An empty stack means the entire text is one scalar. The problem is only recorded here, and
    // ParseLevel turns it into the error.
    if (stack_.empty()) {
      rootProblem_ = v.Describe();
      return true;
    }
    Frame& top = stack_.back();
    if (top.isArray) {
      // Lists hold records; a stray scalar keeps its place as a default record.
      const std::size_t index = top.count++;
      top.desc->append(top.target);
      Warn(ElementPath(index), v.Describe(), "defaults");
      return true;
    }
    const FieldDesc* field = top.pending;
    // Cleared before the value is used, so one key can fill at most one value.
    top.pending = nullptr;
    if (field == nullptr) return true;
    void* slot = field->member(top.target);
    switch (field->kind) {
      case FieldKind::Float:
        StoreFloat(*field, static_cast<float*>(slot), v);
        break;
      case FieldKind::Int32:
        StoreInt32(*field, static_cast<std::int32_t*>(slot), v);
        break;
      case FieldKind::Bool:
        if (v.type == Scalar::Type::Bool) {
          *static_cast<bool*>(slot) = v.boolean;
        } else {
          SetDefault(*field, slot);
          Warn(MemberPath(field->name), v.Describe(), "false");
        }
        break;
      case FieldKind::Object:
      case FieldKind::Array:
        // An earlier occurrence of the same member may have filled this slot, so it is emptied to
        // match what the warning says.
        SetDefault(*field, slot);
        Warn(MemberPath(field->name), v.Describe(), DefaultText(field->kind));
        break;
    }
    return true;
  }

  bool OnStart(bool isObject) {
    if (skipDepth_ > 0) {
      // Inside a skipped subtree brackets are only counted. For an unknown member holding [{}],
      // the depth goes 1, 2, 1, 0, and normal reading resumes at the next key.
      ++skipDepth_;
      return true;
    }
    if (stack_.empty()) {
      if (isObject) {
        stack_.push_back({.desc = &level_schema::kReadData, .target = &out_});
      } else {
        rootProblem_ = "an array";
        // Skips the contents of a root array without pushing a frame; the recorded problem fails
        // the parse afterwards.
        skipDepth_ = 1;
      }
      return true;
    }
    Frame& top = stack_.back();
    if (top.isArray) {
      const std::size_t index = top.count++;
      // The record is appended before its members are read, so an empty object still yields an
      // element with defaults, and later elements keep their index.
      void* element = top.desc->append(top.target);
      if (isObject) {
        Frame child{.desc = top.desc, .target = element, .elementIndex = index, .isElement = true};
        // push_back may move the stack's storage, so the reference top must not be used after it.
        stack_.push_back(child);
      } else {
        Warn(ElementPath(index), "an array", "defaults");
        skipDepth_ = 1;
      }
      return true;
    }
    const FieldDesc* field = top.pending;
    top.pending = nullptr;
    if (field == nullptr) {
      skipDepth_ = 1;
      return true;
    }
    void* slot = field->member(top.target);
    SetDefault(*field, slot);  // a repeated member replaces, never merges
    const bool fits = isObject ? field->kind == FieldKind::Object : field->kind == FieldKind::Array;
    if (fits) {
      Frame child{.isArray = !isObject, .desc = field->record, .target = slot, .label = field->name};
      stack_.push_back(child);
    } else {
      Warn(MemberPath(field->name), isObject ? "an object" : "an array", DefaultText(field->kind));
      // The slot already holds its default from above, so a mismatched container only needs the
      // warning and the skip.
      skipDepth_ = 1;
    }
    return true;
  }

  bool OnEnd() {
    // Skipped openings pushed no frame, so they must be unwound by the counter before anything is
    // popped.
    if (skipDepth_ > 0) {
      --skipDepth_;
    } else {
      stack_.pop_back();
    }
    return true;
  }

  ReadData& out_;
  std::string_view source_;
  std::vector<std::string>& warnings_;
  std::vector<Frame> stack_;
  std::size_t skipDepth_ = 0;  // >0 while inside a subtree that fills nothing
  const char* rootProblem_ = nullptr;
  std::string error_;
};

}  // namespace

LevelParseResult ParseLevel(std::string_view text, std::string_view sourceName) {
  LevelParseResult result;
  // Checked first, so oversized text costs no parsing.
  if (text.size() > LevelLimits::kTextBytes) {
    result.error = "level text of " + std::to_string(text.size()) + " bytes is over the limit of " +
                   std::to_string(LevelLimits::kTextBytes);
    return result;
  }
  LevelSax sax(result.data, sourceName, result.warnings);
  const char* begin = text.data();
  // By default the library also rejects trailing content after the root value, so text with a
  // second value behind the object fails here.
  const bool parsed = Json::sax_parse(begin, begin + text.size(), &sax);
  if (!parsed || sax.rootProblem() != nullptr) {
    result.error = !parsed ? sax.error() : std::string("root is ") + sax.rootProblem() + ", not an object";
    // Events before the error may already have filled part of the record, so it is replaced by a
    // default one.
    result.data = ReadData{};
    result.warnings.clear();  // the caller reports the failure once
    return result;
  }
  result.ok = true;
  for (const std::string& line : result.warnings) platform::LogWarning(kSubsystem, line);
  return result;
}

}  // namespace game
