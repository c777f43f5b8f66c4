#pragma once
// The more-games list: one row per feed entry, built one per frame, each row
// fetching its icon through the image cache and opening its store page.
#include <string>
#include <vector>

#include "engine/Templates.h"
#include "engine/ui/Widgets.h"
#include "game/flow/SingletonComponent.h"
#include "game/promo/AdGamesDetail.h"

namespace game {

class MoreGamesAndAdViewController final : public SingletonComponent<MoreGamesAndAdViewController> {
 public:
  /// Row 0, the first child of contentObj; hidden until the list has an entry.
  engine::Ref<engine::Node> itemObject;
  /// Makes the further rows (a copy of itemObject's template).
  engine::TemplateRef itemTemplate;
  engine::Ref<engine::Node> contentObj;
  engine::Ref<engine::Node> loaderObj;
  /// Shown inside the card instead of rows when the list is empty (optional).
  engine::Ref<engine::Node> emptyObj;
  /// Its line, set to kNoGamesText; and the line under it for a failed request.
  engine::Ref<engine::Text> emptyText;
  engine::Ref<engine::Text> emptyDetail;
  /// The list the rows read; replaced each time a list is built.
  static inline std::vector<AdGamesDetail> ADGamesDetail;

  static constexpr const char* kNoGamesText = "No games to show right now";

  engine::Routine GenerateList();
  /// Says inside the card why there is nothing (the no-internet text of a
  /// failed request), in place of a toast that would lie over the buttons.
  void ShowNotice(const std::string& text);
  void CloseThisPopup();
  /// The grid cell for a content width W, n columns and spacing s:
  /// width min((W - s*n)/n - 10, 300), height max(1.1 * width, 350).
  static engine::Vec2 CellSize(float contentWidth, int columns, float spacing);

  void Start() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "MoreGamesAndAdViewController"; }
};

class MoreGamesAndViewItemController final : public engine::Component {
 public:
  engine::Ref<engine::Image> gameIcon;
  engine::Ref<engine::Text> gameName;
  engine::Ref<engine::Text> gameDescription;  // optional

  /// Failed icon downloads are asked for again this many times, after 1, 2, 4 ... s;
  /// then the icon is remembered as failed for the day (IconFailures.h) and
  /// not asked for again until the next day.
  static constexpr int kIconAttempts = 4;

  void On_Install_Game_BtnClick();
  void LoadIconImage();

  const std::string& thisGameName() const { return _thisGameName; }
  const std::string& gameID() const { return _gameID; }
  int myIndex() const { return _myIndex; }
  int iconAttempts() const { return _iconAttempts; }

  void Start() override;
  const engine::MethodTable* Methods() const override;
  std::string_view TypeName() const override { return "MoreGamesAndViewItemController"; }

 private:
  std::string _thisGameName;
  std::string _gameID;
  int _myIndex = 0;
  int _iconAttempts = 0;
};

/// The store page address for a game id: the "androidStorePrefix" setting
/// followed by the id, with anything but A-Z a-z 0-9 . _ - percent-encoded
/// (package ids pass unchanged; feed text cannot add to the address).
std::string StorePageUrl(const std::string& gameId);

}  // namespace game
