#pragma once
// The cross-promotion feed: asked for at most once a day while nothing is
// cached, kept in the store as the raw body, parsed when the list opens.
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

  /// True when nothing is cached and no successful request was made today.
  static bool Is_Download_New_Data();
  /// One request; its result is stored. Run it on the component that waits for
  /// it. A failure shows the no-internet toast when toastOnFailure is set and
  /// the launch screen is not showing (the start-up request never toasts).
  static engine::Routine WaitForRequest(bool toastOnFailure = true);
  /// The cached feed as records, in feed order; also sets URL. What cannot be
  /// read is logged and left out (an empty list at worst).
  static std::vector<AdGamesDetail> ProcessJson();

  void Start() override;
  std::string_view TypeName() const override { return "MoreGameAdManager"; }
};

}  // namespace game
