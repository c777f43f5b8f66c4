/*
 * Builds the more-games popup and the row that shows one game, and registers both as templates.
 * The popup creates a first row itself and gives its controller the row's key for making more, so
 * both come from the same builder. The controller receives the list, the loader and the
 * empty-state nodes, and decides which of them to show. Buttons reach their controllers through
 * Refs that are tested before use.
 */
#include "game/scene/MoreGamesPopup.h"

#include <cmath>

#include "engine/Templates.h"
#include "engine/ui/Animator.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/ScrollView.h"
#include "game/flow/Navigation.h"
#include "game/play/DecorRate.h"
#include "game/promo/MoreGamesPopup.h"
#include "game/scene/SceneKeys.h"
#include "game/scene/UiKit.h"

namespace game::scene {

using engine::Node;
using engine::World;
namespace pal = ui::palette;

namespace {

constexpr float kGridSpacing = 20;
// Two 300-wide rows and one gap take 620 units of the 800-wide viewport; a third column would need
// 940.
constexpr int kGridColumns = 2;

// One game: icon, name, description and the install button, in a 300 x 350 cell.
Node* Row(World&, Node* parent) {
  // Anchored and pivoted at the top left, with a zero position that the content's grid layout
  // replaces. Measured down from the top, the icon ends at 178, the name covers 182 to 230, the
  // description 232 to 268 and the button 280 to 340, so enlarging one part means moving the
  // others.
  Node* root = ui::Rect(parent, "Row", {0, 1}, {0, 1}, {0, 0}, {300, 350}, {0, 1});
  ui::AddImage(root, {0.93f, 0.92f, 0.88f, 1}, 30, false);
  auto* row = root->AddComponent<MoreGamesAndViewItemController>();
  Node* icon = ui::Rect(root, "GameIcon", {0.5f, 1}, {0.5f, 1}, {0, -18}, {160, 160}, {0.5f, 1});
  row->gameIcon = ui::AddImage(icon, {0.80f, 0.80f, 0.80f, 1}, 24, false);
  row->gameName = ui::Label(root, "GameName", "", 40, pal::kInk, {0.5f, 1}, {0, -206}, {280, 48});
  // Names vary in length, so the text is fitted to the fixed box instead of the box growing over
  // its neighbours.
  row->gameName->bestFit = true;
  row->gameName->autoSize = false;
  row->gameDescription = ui::Label(root, "GameDescription", "", 26, pal::kInk, {0.5f, 1}, {0, -250}, {280, 36}, false);
  row->gameDescription->bestFit = true;
  row->gameDescription->autoSize = false;
  // Taken per call, so each row's button acts on its own controller.
  engine::Ref<MoreGamesAndViewItemController> self(row);
  ui::MakeButton(root, "InstallBtn", "INSTALL", pal::kGreen, {0.5f, 0}, {0, 40}, {220, 60}, [self] {
    if (self) self->On_Install_Game_BtnClick();
  }, 34);
  return root;
}

Node* Spinner(Node* parent) {
  Node* loader = ui::Rect(parent, "Loader", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {160, 160});
  auto* ring = ui::AddImage(loader, pal::kAccent, 0, false);
  ring->filled = true;
  ring->fillMethod = engine::FillMethod::Radial;
  auto* spin = loader->AddComponent<engine::Animator>();
  engine::Ref<engine::Image> ringRef(ring);
  // The fraction of t sweeps the ring from 0.15 to just under 0.95, then it snaps back: t 0.25
  // gives 0.35 and t 1.5 gives 0.55. It never looks empty or closed.
  spin->AddClip({"Spin", 1.0f, true, [ringRef](float t) {
                   if (ringRef) ringRef->fillAmount = 0.15f + 0.8f * (t - std::floor(t));
                 }, {}, kDecorPosesPerSecond});
  spin->defaultClip = "Spin";
  // A child of the loader, so the caption hides and shows with the ring.
  ui::Label(loader, "Text", "Loading...", 44, pal::kInk, {0.5f, 0}, {0, -50}, {400, 60});
  return loader;
}

Node* Popup(World& w, Node* parent) {
  Node* root = ui::Fill(parent, "MoreGamesPopUp");
  ui::AddImage(root, pal::kDim);  // the backdrop takes presses meant for what lies under it
  auto* popup = root->AddComponent<MoreGamesAndAdViewController>();
  engine::Ref<MoreGamesAndAdViewController> self(popup);
  Node* panel = ui::Rect(root, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1500});
  ui::AddImage(panel, pal::kPanel, 60);
  ui::Label(panel, "Title", "MORE GAMES", 80, pal::kInk, {0.5f, 1}, {0, -100}, {760, 120});
  ui::MakeButton(panel, "CloseBtn", "CLOSE", pal::kBlue, {0.5f, 0}, {0, 110}, {340, 130}, [self] {
    if (self) self->CloseThisPopup();
  });

  // Rows beyond the viewport are clipped away and reached by dragging the list.
  Node* viewport = ui::Rect(panel, "Viewport", {0, 0}, {1, 1}, {0, 10}, {-100, -400});
  ui::AddImage(viewport, {0, 0, 0, 0});  // takes the drags that start between buttons
  viewport->AddComponent<engine::RectMask>();
  auto* scroll = viewport->AddComponent<engine::ScrollView>();
  Node* content = ui::Fill(viewport, "Content");
  scroll->content = content;
  auto* grid = content->AddComponent<engine::GridLayoutGroup>();
  grid->constraintCount = kGridColumns;
  grid->spacing = {kGridSpacing, kGridSpacing};
  Node* item = Row(w, content);
  // Hidden until the controller has a game to put in it, so no blank card shows.
  item->SetActive(false);
  popup->itemObject = item;
  popup->itemTemplate = {kMoreGamesRow};
  popup->contentObj = content;
  // Parented to the panel, not the content, so it neither scrolls nor gets clipped. It is left
  // active, unlike the row and the empty state.
  popup->loaderObj = Spinner(panel);

  // Said inside the card when there is nothing to list, and why when a request
  // failed: a toast there would lie over CLOSE.
  Node* empty = ui::Rect(panel, "EmptyState", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {760, 320});
  popup->emptyText = ui::Label(empty, "EmptyText", MoreGamesAndAdViewController::kNoGamesText, 56, pal::kInk,
                               {0.5f, 1}, {0, -60}, {740, 90});
  popup->emptyText->bestFit = true;
  popup->emptyText->autoSize = false;
  popup->emptyDetail = ui::Label(empty, "EmptyDetail", "", 38, pal::kInk, {0.5f, 1}, {0, -170}, {740, 120}, false);
  popup->emptyDetail->autoSize = false;
  // Both texts sit under this node, so one switch through emptyObj shows or hides them together.
  empty->SetActive(false);
  popup->emptyObj = empty;
  return root;
}

}  // namespace

void RegisterMoreGamesPopup() {
  auto& t = engine::Templates();
  t.Register(std::string(kPopupPrefix) + std::string(PopupName(Popups::MoreGames)), Popup);
  // Must match the key stored in popup->itemTemplate.
  t.Register(kMoreGamesRow, Row);
}

}  // namespace game::scene
