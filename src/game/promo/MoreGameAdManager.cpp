#include "game/promo/MoreGameAdManager.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/PrefManager.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace game {

namespace {

constexpr const char* kSub = "PROMO";
constexpr float kConnectTimeout = 5;
constexpr float kTotalTimeout = 10;

std::string Today() { return platform::FormatDayMonthYear(platform::Get().clock->Now()); }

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
  return false;
}

}  // namespace

std::string MoreGameAdManager::ServiceURL() {
  auto* settings = platform::Get().settings;
  // Tools and pictures run without settings; they have no feed to ask for.
  std::string host = settings && settings->Has("promoHost") ? settings->Get("promoHost") : "";
  if (host.empty()) return "";
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + kServicePath;
}

std::string MoreGameAdManager::SavedMoreGamesAdData() { return PrefManager::GetString(keys::SavedMoreGamesAdData, ""); }

void MoreGameAdManager::SetSavedMoreGamesAdData(const std::string& value) {
  PrefManager::SetString(keys::SavedMoreGamesAdData, value);
}

bool MoreGameAdManager::Is_Download_New_Data() {
  if (PrefManager::GetString(keys::MoreGameOpenDate, "") == Today()) return false;
  return SavedMoreGamesAdData().empty();
}

engine::Routine MoreGameAdManager::WaitForRequest(bool toastOnFailure) {
  struct Result {
    bool done = false;
    platform::HttpResponse response;
  };
  // Shared with the callback, which may run after this routine's owner is gone.
  auto result = std::make_shared<Result>();
  platform::HttpRequest req;
  req.method = platform::HttpRequest::Method::Post;
  req.url = ServiceURL();
  if (req.url.empty()) {
    platform::LogDebug(kSub, "no promoHost setting; the feed is not asked for");
    co_return;
  }
  req.form = {{"appId", platform::Get().appInfo.packageId}};
  req.connectTimeoutSeconds = kConnectTimeout;
  req.totalTimeoutSeconds = kTotalTimeout;
  ++requestsSent;
  platform::Get().http->Send(std::move(req), [result](platform::HttpResponse r) {
    result->response = std::move(r);
    result->done = true;
  });
  engine::WaitUntil finished{[result] { return result->done; }};
  co_await finished;

  const platform::HttpResponse& r = result->response;
  if (!r.ok) {
    platform::LogInfo(kSub, "feed request failed: " + r.error);
    if (toastOnFailure && GameManager::ActiveScreen != Screens::LaunchScreen) {
      if (auto* gm = GameManager::Inst()) gm->Make_Toast(kNoInternetToast);
    }
    co_return;
  }
  if (r.body.find(kEmptyListText) == std::string::npos) SetSavedMoreGamesAdData(r.body);
  PrefManager::SetString(keys::MoreGameOpenDate, Today());
}

std::vector<AdGamesDetail> MoreGameAdManager::ProcessJson() {
  std::vector<AdGamesDetail> list;
  const std::string saved = SavedMoreGamesAdData();
  if (saved.empty()) return list;
  const nlohmann::json doc = nlohmann::json::parse(saved, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    platform::LogWarning(kSub, "the cached feed is not a JSON object; no games listed");
    return list;
  }
  std::string url;
  if (!ReadText(doc, "url", url)) platform::LogWarning(kSub, "the cached feed has no text \"url\"");
  URL = url;
  auto entries = doc.find("list");
  if (entries == doc.end() || !entries->is_array()) {
    platform::LogWarning(kSub, "the cached feed has no \"list\" array; no games listed");
    return list;
  }
  int skipped = 0;
  for (const auto& entry : *entries) {
    AdGamesDetail d;
    if (entry.is_object() && ReadText(entry, "nm", d.GameName) && ReadText(entry, "ds", d.GameDescription) &&
        ReadText(entry, "ic", d.IconImageLink) && ReadText(entry, "id", d.GameID)) {
      list.push_back(std::move(d));
    } else {
      ++skipped;
    }
  }
  if (skipped > 0) platform::LogWarning(kSub, std::to_string(skipped) + " feed entries lack a member; left out");
  return list;
}

void MoreGameAdManager::Start() {
  if (Is_Download_New_Data()) StartCoroutine(WaitForRequest(false));
}

}  // namespace game
