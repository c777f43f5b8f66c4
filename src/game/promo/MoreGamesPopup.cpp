/*
 * Fills the popup with rows from the cached feed and gives each row its texts, icon and store
 * link. The popup's Start requests a new feed when one is due and starts GenerateList, which
 * replaces the static ADGamesDetail and then adds the rows. A row is handed no data: it finds its
 * entry by its position among its parent's children, so the list must be filled before the rows
 * start, and the child order must match the feed order. Icon results arrive later through
 * callbacks that first check that the row still exists.
 */
#include "game/promo/MoreGamesPopup.h"

#include <algorithm>

#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/promo/IconFailures.h"
#include "game/promo/MoreGameAdManager.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace game {

using engine::Node;

namespace {
constexpr const char* kSub = "PROMO";
constexpr const char* kIconFolder = ".RuDuvoz";
constexpr float kIconTimeout = 10;
}  // namespace

// Zero or negative n counts as one column, which avoids a division by zero. For w = 1000, n = 3
// and s = 20 the width is (1000 - 60) / 3 - 10 = 303.3, cut to 300; 1.1 * 300 = 330 is then raised
// to 350.
engine::Vec2 MoreGamesAndAdViewController::CellSize(float w, int n, float s) {
  const float columns = static_cast<float>(std::max(1, n));
  const float width = std::min((w - s * columns) / columns - 10.0f, 300.0f);
  const float height = std::max(width + width * 10.0f / 100.0f, 350.0f);
  return {width, height};
}

void MoreGamesAndAdViewController::Start() {
  if (Node* loader = loaderObj.get()) loader->SetActive(true);
  if (Node* content = contentObj.get()) content->SetActive(false);
  if (Node* empty = emptyObj.get()) empty->SetActive(false);
  if (MoreGameAdManager::Is_Download_New_Data()) {
    // The answer may come after the popup has closed, so the callback keeps a Ref and does nothing
    // once that is empty.
    engine::Ref<MoreGamesAndAdViewController> self(this);
    StartCoroutine(MoreGameAdManager::WaitForRequest(true, [self](const std::string& text) {
      if (auto* popup = self.get()) popup->ShowNotice(text);
    }));
  }
  if (Node* content = contentObj.get()) {
    auto* grid = content->GetComponent<engine::GridLayoutGroup>();
    auto* rt = content->GetComponent<engine::RectTransform>();
    if (grid && rt) grid->cellSize = CellSize(rt->Size().x, grid->constraintCount, grid->spacing.x);
  }
  StartCoroutine(GenerateList());
}

engine::Routine MoreGamesAndAdViewController::GenerateList() {
  co_await engine::WaitSeconds{0.2f};
  ADGamesDetail = MoreGameAdManager::ProcessJson();
  if (!ADGamesDetail.empty()) {
    if (Node* item = itemObject.get()) item->SetActive(true);
    co_await engine::EndOfFrame{};
  }
  // Starts at 1 because itemObject is row 0: three entries make two copies. Stops early when the
  // content has gone or a copy cannot be made.
  for (std::size_t i = 1; i < ADGamesDetail.size(); ++i) {
    Node* content = contentObj.get();
    if (!content) break;
    if (!engine::Instantiate(itemTemplate, content)) break;
    co_await engine::EndOfFrame{};
  }
  if (Node* loader = loaderObj.get()) loader->SetActive(false);
  if (Node* content = contentObj.get()) content->SetActive(true);
  if (ADGamesDetail.empty()) {
    if (engine::Text* line = emptyText.get()) line->text = kNoGamesText;
    if (Node* empty = emptyObj.get()) empty->SetActive(true);
  }
}

void MoreGamesAndAdViewController::ShowNotice(const std::string& text) {
  if (engine::Text* detail = emptyDetail.get()) {
    detail->text = text;
    return;
  }
  if (auto* gm = GameManager::Inst()) gm->Make_Toast(text);  // a card without the line
}

void MoreGamesAndAdViewController::CloseThisPopup() {
  if (auto* gm = GameManager::Inst()) gm->HidePopUp(node());
}

void MoreGamesAndAdViewController::OnDestroy() {
  // A popup that replaced this one already owns ActivePopup.
  Node* active = GameManager::ActivePopUpObj.get();
  if (!active || active == node()) GameManager::ActivePopup = Popups::Null;
}

const engine::MethodTable* MoreGamesAndViewItemController::Methods() const {
  // Lets the Invoke call in LoadIconImage find the method by name, so the name here and the string
  // there must agree.
  static const engine::MethodTable table{DROVIX_METHOD(MoreGamesAndViewItemController, LoadIconImage)};
  return &table;
}

void MoreGamesAndViewItemController::Start() {
  Node* self = node();
  Node* parent = self->parent();
  if (!parent) return;
  const auto& siblings = parent->children();
  _myIndex = static_cast<int>(std::find(siblings.begin(), siblings.end(), self) - siblings.begin());
  const auto& list = MoreGamesAndAdViewController::ADGamesDetail;
  if (_myIndex < 0 || static_cast<std::size_t>(_myIndex) >= list.size()) {
    platform::LogWarning(kSub, "a row has no entry at " + std::to_string(_myIndex));
    return;
  }
  const AdGamesDetail& entry = list[static_cast<std::size_t>(_myIndex)];
  // Holds the icon link, not the title. It serves as the node name, as the end of the icon address
  // and as the cache file name after a dot.
  _thisGameName = entry.IconImageLink;
  self->SetName(_thisGameName);
  if (gameName) gameName->text = entry.GameName;
  if (gameDescription) gameDescription->text = entry.GameDescription;
  _gameID = entry.GameID;
  LoadIconImage();
}

void MoreGamesAndViewItemController::LoadIconImage() {
  if (node()->name() != _thisGameName) return;
  const std::string url = MoreGameAdManager::URL + _thisGameName;
  if (_iconAttempts == 0 && IconFailedToday(url)) {
    platform::LogDebug(kSub, "icon failed earlier today; not asked for again: " + url);
    return;
  }
  ++_iconAttempts;
  platform::ImageLoadRequest req;
  req.url = url;
  req.folder = kIconFolder;
  req.file = "." + _thisGameName;
  req.mode = platform::CacheMode::UseCacheElseDownload;
  // Retrying is done by this row, which counts its tries in _iconAttempts and sets the pauses
  // between them.
  req.retries = 0;
  req.timeoutSeconds = kIconTimeout;
  engine::Ref<MoreGamesAndViewItemController> self(this);
  platform::Get().images->Load(std::move(req), [self, url](std::optional<platform::CachedImage> image) {
    MoreGamesAndViewItemController* row = self.get();
    if (!row) return;
    if (image) {
      if (engine::Image* icon = row->gameIcon.get()) {
        icon->sprite = image->spriteKey;
        icon->color = {1, 1, 1, 1};
      }
      return;
    }
    auto* reach = platform::Get().reachability;
    // Being offline neither schedules another try nor records a failure, so a lost connection does
    // not block the icon for the rest of the day.
    if (reach && !reach->IsReachable()) return;
    // Asked for again while online, but with growing pauses and not for ever.
    if (row->_iconAttempts >= kIconAttempts) {
      platform::LogInfo(kSub, "icon not available after " + std::to_string(row->_iconAttempts) + " tries; asked again tomorrow");
      RememberIconFailure(url);
      return;
    }
    // Waits 1, 2 and 4 s after tries 1, 2 and 3; the fourth failure has already returned above.
    row->Invoke("LoadIconImage", static_cast<float>(1 << (row->_iconAttempts - 1)));
  });
}

void MoreGamesAndViewItemController::On_Install_Game_BtnClick() {
  if (auto* opener = platform::Get().urlOpener) opener->Open(StorePageUrl(_gameID));
}

std::string StorePageUrl(const std::string& gameId) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto* settings = platform::Get().settings;
  std::string url = settings ? settings->Get("androidStorePrefix", "") : "";
  for (char ch : gameId) {
    // Where char is signed, a byte from 0x80 up would be negative and index outside kHex. As
    // unsigned, 0xC3 gives c >> 4 = 12 and c & 15 = 3, so "%C3" is added.
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
    if (plain) {
      url += ch;
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace game
