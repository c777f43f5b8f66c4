#include "game/promo/MoreGameAdManager.h"

#include <memory>

#include "game/flow/GameManager.h"
#include "game/promo/FeedParse.h"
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


}  // namespace

std::string MoreGameAdManager::ServiceURL() {
  auto* settings = platform::Get().settings;
  // Tools and pictures run without settings; they have no feed to ask for.
  std::string host = settings && settings->Has("promoHost") ? settings->Get("promoHost") : "";
  if (host.empty()) return "";
  while (!host.empty() && host.back() == '/') host.pop_back();
  // The path begins with a slash, so the host's trailing ones were cut first: a host ending in two
  // slashes still gives a single one at the join.
  return host + kServicePath;
}

std::string MoreGameAdManager::SavedMoreGamesAdData() { return PrefManager::GetString(keys::SavedMoreGamesAdData, ""); }

void MoreGameAdManager::SetSavedMoreGamesAdData(const std::string& value) {
  PrefManager::SetString(keys::SavedMoreGamesAdData, value);
}

bool MoreGameAdManager::Is_Download_New_Data() {
  if (PrefManager::GetString(keys::MoreGameOpenDate, "") == Today()) return false;
  const std::string saved = SavedMoreGamesAdData();
  if (saved.empty()) return true;
  if (const std::string problem = FeedProblem(saved); !problem.empty()) {
    // Kept by an older version that cached any body: it must not block the feed for ever.
    platform::LogWarning(kSub, "the cached feed is " + problem + "; dropped, asking again");
    SetSavedMoreGamesAdData("");
    return true;
  }
  return false;
}

engine::Routine MoreGameAdManager::WaitForRequest(bool toastOnFailure, Notice notice) {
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
      if (notice) {
        notice(kNoInternetToast);
      } else if (auto* gm = GameManager::Inst()) {
        gm->Make_Toast(kNoInternetToast);
      }
    }
    co_return;
  }
  if (r.body.find(kEmptyListText) != std::string::npos) {
    platform::LogInfo(kSub, "the feed lists no games; asking again on a later day");
  } else if (const std::string problem = FeedProblem(r.body); !problem.empty()) {
    // A captive portal's page, a truncated or padded answer: keeping it would
    // stop every later request, so it is dropped and asked for another day.
    platform::LogWarning(kSub, "the feed answer is " + problem + "; not kept, asking again on a later day");
  } else {
    SetSavedMoreGamesAdData(r.body);
  }
  PrefManager::SetString(keys::MoreGameOpenDate, Today());
}

std::vector<AdGamesDetail> MoreGameAdManager::ProcessJson() {
  const std::string saved = SavedMoreGamesAdData();
  if (saved.empty()) return {};
  if (saved.size() > kMaxFeedBytes) {
    platform::LogWarning(kSub, "the cached feed is larger than " + std::to_string(kMaxFeedBytes) + " bytes; no games listed");
    return {};
  }
  FeedRecords feed = ParseFeed(saved);
  if (feed.object) URL = feed.url;  // a text that is no feed leaves the last address
  return std::move(feed.games);
}

void MoreGameAdManager::Start() {
  if (Is_Download_New_Data()) StartCoroutine(WaitForRequest(false));
}

}  // namespace game
