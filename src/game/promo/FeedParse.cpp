/*
 * Reads feed text in two ways: ParseFeed is lenient and leaves out entries it cannot read, while
 * FeedProblem is strict and rejects the text at the first fault. Both use the same bounded parser
 * and judge entry members with ReadText, so an entry FeedProblem accepts is one ParseFeed can
 * list.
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
  // An id of 42 becomes "42"; booleans, null, arrays and objects are refused like a missing
  // member.
  if (it->is_number()) {
    out = it->dump();
    return true;
  }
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
  // Set before the members are checked: ProcessJson takes over the url of any JSON object, even an
  // empty one.
  out.object = true;
  if (!ReadText(doc, "url", out.url)) platform::LogWarning(kSub, "the cached feed has no text \"url\"");
  auto entries = doc.find("list");
  if (entries == doc.end() || !entries->is_array()) {
    platform::LogWarning(kSub, "the cached feed has no \"list\" array; no games listed");
    return out;
  }
  int skipped = 0;
  for (const auto& entry : *entries) {
    // Tested before an entry is read, so exactly 100 good entries with nothing after them give no
    // warning. Skipped entries do not use up the limit.
    if (list.size() == kMaxFeedGames) {
      platform::LogWarning(kSub, "the feed lists more than " + std::to_string(kMaxFeedGames) + " games; the rest left out");
      break;
    }
    AdGamesDetail d;
    // Reading stops at the first member that fails, and the half-filled record is dropped with d.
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

std::string FeedProblem(std::string_view text) {
  // Checked before parsing, so an oversized text costs no parse: 65536 bytes pass, 65537 do not.
  if (text.size() > kMaxFeedBytes) return "larger than " + std::to_string(kMaxFeedBytes) + " bytes";
  std::string error;
  // The parse is strict: text after the value is an error.
  const std::optional<nlohmann::json> parsed = platform::ParseJsonBounded(text, &error);
  if (!parsed) return "not JSON (" + error + ")";
  if (!parsed->is_object()) return "not a JSON object";
  // Stricter than ParseFeed, which also takes a number as the url.
  const auto url = parsed->find("url");
  if (url == parsed->end() || !url->is_string()) return "no text \"url\"";
  const auto entries = parsed->find("list");
  if (entries == parsed->end() || !entries->is_array()) return "no \"list\" array";
  std::string ignored;
  for (std::size_t i = 0; i < entries->size(); ++i) {
    const nlohmann::json& entry = (*entries)[i];
    const bool whole = entry.is_object() && ReadText(entry, "nm", ignored) && ReadText(entry, "ds", ignored) &&
                       ReadText(entry, "ic", ignored) && ReadText(entry, "id", ignored);
    if (!whole) return "entry " + std::to_string(i) + " is not a game with nm, ds, ic and id";
  }
  return "";
}

}  // namespace game
