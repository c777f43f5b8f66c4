#pragma once
// The cross-promotion feed: asked for at most once a day while nothing is
// cached, kept in the store as the raw body, parsed when the list opens.
#include <functional>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "game/flow/SingletonComponent.h"
#include "game/promo/AdGamesDetail.h"

namespace game {

class MoreGameAdManager final : public SingletonComponent<MoreGameAdManager> {
 public:
  /// The service path; the scheme and host come from the "promoHost" setting.
  static constexpr const char* kServicePath = "/vOro/AdService/getGameAd.php";
  /// A body holding this text lists no games and is not cached.
  static constexpr const char* kEmptyListText = "\"list\":[]";
  static constexpr const char* kNoInternetToast = "Looks like you're not connected to the internet!";

  /// promoHost + the service path ("" when the setting is missing).
  static std::string ServiceURL();
  /// Base address of the icons: the feed's "url", set by ProcessJson; empty until then.
  static inline std::string URL;
  static std::string SavedMoreGamesAdData();
  static void SetSavedMoreGamesAdData(const std::string& value);
  /// Requests made by WaitForRequest in this process (for tests).
  static inline int requestsSent = 0;

  /// True when nothing is cached and no request was answered today. A cached
  /// text that does not read as a feed (left by an older version) counts as
  /// nothing cached: it is logged and dropped.
  static bool Is_Download_New_Data();
  /// Shows a failure notice (the no-internet text) where the player looks.
  using Notice = std::function<void(const std::string&)>;
  /// One request; its result is stored: a body that reads as a feed is cached
  /// (FeedProblem), any other answer (an empty list, a portal page, text after
  /// the JSON) is logged and not kept, and today's date is stored so the
  /// service is asked again on a later day. Run it on the component that waits
  /// for it. A failure is reported when toastOnFailure is set and the launch
  /// screen is not showing (the start-up request is silent): through notice
  /// when given, else as the no-internet toast.
  static engine::Routine WaitForRequest(bool toastOnFailure = true, Notice notice = {});
  /// The cached feed as records, in feed order; also sets URL. What cannot be
  /// read is logged and left out (an empty list at worst).
  static std::vector<AdGamesDetail> ProcessJson();

  void Start() override;
  std::string_view TypeName() const override { return "MoreGameAdManager"; }
};

}  // namespace game
