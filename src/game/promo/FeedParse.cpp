/*
 * Turns feed text into records and gives up as little as it can when the text is faulty. Text that
 * is not a JSON object yields an empty result, a missing list still keeps the url, and a bad entry
 * costs only itself.
 */
#include "game/promo/FeedParse.h"

#include <nlohmann/json.hpp>

#include "platform/JsonDepth.h"
#include "platform/Log.h"

namespace game {

namespace {

constexpr const char* kSub = "PROMO";

// A member read as text: strings as they are, numbers as their decimal text.
bool ReadText(const nlohmann::json& entry, const char* key, std::string& out) {
  auto it = entry.find(key);
  if (it == entry.end()) return false;
  if (it->is_string()) {
    out = it->get<std::string>();
    return true;
  }
  if (it->is_number()) {
    out = it->dump();
    return true;
  }
  // Booleans, null, arrays and objects count as absent, like a missing key.
  return false;
}

}  // namespace

FeedRecords ParseFeed(std::string_view saved) {
  FeedRecords out;
  std::vector<AdGamesDetail>& list = out.games;
  // The feed comes from the network: its nesting is bounded like every JSON we read.
  std::string error;
  const std::optional<nlohmann::json> parsed = platform::ParseJsonBounded(saved, &error);
  if (!parsed || !parsed->is_object()) {
    platform::LogWarning(kSub, "the cached feed is not a JSON object (" + (parsed ? std::string("another value") : error) +
                                   "); no games listed");
    return out;
  }
  const nlohmann::json& doc = *parsed;
  // Set before the members are read, so the caller can tell an object without a url from text that
  // is no object.
  out.object = true;
  if (!ReadText(doc, "url", out.url)) platform::LogWarning(kSub, "the cached feed has no text \"url\"");
  auto entries = doc.find("list");
  if (entries == doc.end() || !entries->is_array()) {
    platform::LogWarning(kSub, "the cached feed has no \"list\" array; no games listed");
    return out;
  }
  int skipped = 0;
  for (const auto& entry : *entries) {
    AdGamesDetail d;
    // All four members must be readable, though an empty string passes. With three entries and no
    // "ic" in the second, the result holds the first and third, and skipped is 1.
    if (entry.is_object() && ReadText(entry, "nm", d.GameName) && ReadText(entry, "ds", d.GameDescription) &&
        ReadText(entry, "ic", d.IconImageLink) && ReadText(entry, "id", d.GameID)) {
      list.push_back(std::move(d));
    } else {
      ++skipped;
    }
  }
  if (skipped > 0) platform::LogWarning(kSub, std::to_string(skipped) + " feed entries lack a member; left out");
  return out;
}

}  // namespace game
