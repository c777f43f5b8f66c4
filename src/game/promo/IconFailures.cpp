/*
 * Keeps one stored JSON object of icon addresses and the day each failed. Both public functions
 * read it through TodaysFailures, which filters out other days, but only RememberIconFailure
 * writes the filtered result back.
 */
#include "game/promo/IconFailures.h"

#include <nlohmann/json.hpp>

#include "game/flow/PrefManager.h"
#include "platform/JsonDepth.h"
#include "platform/Services.h"

namespace game {

namespace {

std::string Today() { return platform::FormatDayMonthYear(platform::Get().clock->Now()); }

// Today's entries; anything unreadable counts as none.
nlohmann::json TodaysFailures(const std::string& today) {
  nlohmann::json kept = nlohmann::json::object();
  const std::string text = PrefManager::GetString(kMoreGameFailedIcons, "");
  if (text.empty()) return kept;
  auto parsed = platform::ParseJsonBounded(text, nullptr);
  if (!parsed || !parsed->is_object()) return kept;
  for (const auto& [url, day] : parsed->items())
    if (day.is_string() && day.get<std::string>() == today) kept[url] = today;
  return kept;
}

}  // namespace

bool IconFailedToday(const std::string& url) {
  if (!PrefManager::HasKey(kMoreGameFailedIcons)) return false;
  return TodaysFailures(Today()).contains(url);
}

void RememberIconFailure(const std::string& url) {
  // Read once, so the filter and the new entry agree even if midnight passes in between.
  const std::string today = Today();
  nlohmann::json failures = TodaysFailures(today);
  // Once the day's list is full, further addresses go unrecorded and IconFailedToday stays false
  // for them.
  if (failures.contains(url) || static_cast<int>(failures.size()) >= kMaxFailedIcons) return;
  failures[url] = today;
  // The default handler throws on invalid UTF-8; replace substitutes the bad bytes.
  PrefManager::SetString(kMoreGameFailedIcons, failures.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace game
