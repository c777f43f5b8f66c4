#pragma once
// A stateless pass-through over the persistent store, with the game's encodings.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class PrefManager {
 public:
  static void SetInt(std::string_view key, std::int32_t val);
  static std::int32_t GetInt(std::string_view key, std::int32_t defVal);
  static void SetString(std::string_view key, std::string_view val);
  static std::string GetString(std::string_view key, std::string_view def);
  static void Clear();
  static bool HasKey(std::string_view key);
  /// True when the stored integer (or def as 1/0 when absent) equals 1.
  static bool GetBool(std::string_view key, bool def);
  static void SetBool(std::string_view key, bool val);

  /// Colour-blind play: every coloured ball also carries its colour's symbol
  /// (key "IsColorMarksOn", int 1/0, off when absent).
  static bool IsColorMarksOn();
  static void SetIsColorMarksOn(bool on);
};

}  // namespace game
