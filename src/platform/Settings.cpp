/*
 * Turns a JSON object into a flat map of texts and answers lookups in it. LoadFile reads a
 * size-capped file and passes its text to FromJson; both report failure as nullopt plus an
 * optional message. Get falls back to the caller's default and logs a missing key once per
 * process, through state that all Settings objects share.
 */
#include "platform/Settings.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/FileRead.h"
#include "platform/JsonDepth.h"
#include "platform/Log.h"

namespace platform {
namespace {

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

// Callers read the same setting every time a screen opens; one line per key.
bool FirstMissing(std::string_view key) {
  // Allocated once and never freed, so a lookup during static destruction still finds both usable.
  static std::mutex* mutex = new std::mutex;
  static auto* seen = new std::set<std::string, std::less<>>;
  std::lock_guard lock(*mutex);
  return seen->emplace(key).second;
}

}  // namespace

std::optional<Settings> Settings::FromJson(std::string_view json, std::string* error) {
  try {
    const std::optional<nlohmann::json> parsed = ParseJsonBounded(json, error);
    if (!parsed) return std::nullopt;
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) {
      SetError(error, "settings must be a JSON object");
      return std::nullopt;
    }
    Settings settings;
    for (const auto& [key, value] : doc.items()) {
      // A string is stored without its quotes, anything else as JSON text: 5 becomes "5", null
      // becomes "null".
      settings.values_[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return settings;
  } catch (const nlohmann::json::exception& e) {
    SetError(error, e.what());
  } catch (const std::exception& e) {
    SetError(error, e.what());
  }
  return std::nullopt;
}

std::optional<Settings> Settings::LoadFile(const std::string& path, std::string* error) {
  std::string readError;
  const std::optional<std::string> text = ReadFileBounded(path, kMaxSettingsBytes, &readError);
  if (!text) {
    SetError(error, "cannot read " + readError);
    return std::nullopt;
  }
  std::string parseError;
  auto settings = FromJson(*text, &parseError);
  if (!settings) SetError(error, path + ": " + parseError);
  return settings;
}

std::string Settings::Get(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  // A key stored with an empty text counts as present, so the default is not used.
  if (it != values_.end()) return it->second;
  if (FirstMissing(key)) LogWarning("SETTINGS", "no setting '" + std::string(key) + "'; using the default");
  return std::string(def);
}

bool Settings::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

}  // namespace platform
