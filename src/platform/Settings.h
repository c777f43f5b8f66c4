#pragma once
// Settings supplied by the implementer: store URLs, support addresses, privacy
// URLs, ad ids, the promotion host, the ad keyword. A flat JSON object of texts.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class Settings {
 public:
  Settings() = default;
  /// Parses a JSON object; non-text members are kept as their JSON text.
  static std::optional<Settings> FromJson(std::string_view json, std::string* error);
  /// Reads (a regular file of at most kMaxSettingsBytes) and parses a file; on
  /// failure returns nullopt and fills error.
  static std::optional<Settings> LoadFile(const std::string& path, std::string* error);

  /// The text under key, or def (logged once when the key is missing).
  std::string Get(std::string_view key, std::string_view def = "") const;
  bool Has(std::string_view key) const;
  void Set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace platform
