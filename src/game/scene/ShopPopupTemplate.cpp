// The coin shop: the balance at the top, one offer of coins for a video.
#include "engine/Templates.h"
#include "game/flow/Navigation.h"
#include "game/popups/ShopPopUp.h"
#include "game/scene/PopupKit.h"
#include "game/scene/SceneKeys.h"
#include "game/scene/UiKit.h"
#include "game/scene/UtilityPopups.h"

namespace game::scene {

using engine::Node;
namespace pal = ui::palette;

namespace {

Node* Build(engine::World&, Node* parent) {
  popup::Look look;
  look.name = "ShopPopUp";
  look.title = "SHOP";
  look.panelSize = {860, 1000};
  look.closeOnBackdrop = true;
  popup::Chrome chrome = popup::Make(parent, look);
  auto* shop = chrome.root->AddComponent<ShopPopUp>();
  engine::Ref<ShopPopUp> self(shop);
  // The balance sits on the card, not at the screen's corner, where the
  // counter of the screen below would show around it.
  engine::Text* balance = ui::CoinPill(chrome.panel, "CoinPill", {0.5f, 0.5f}, {0, 335});
  Node* pill = balance->node()->parent();
  pill->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
  pill->GetComponent<engine::Image>()->color = {0.13f, 0.15f, 0.22f, 0.85f};
  popup::FitPillForPopup(balance);
  shop->myTotalCoin = balance;

  // The offer: a heap of coins on a soft card.
  Node* offer = ui::Rect(chrome.panel, "Offer", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 50}, {620, 400});
  ui::AddImage(offer, {1.0f, 0.80f, 0.20f, 0.16f}, 50, false);
  popup::Picture(offer, "CoinBack", "icon/coin", {0.5f, 0.5f}, {-95, 85}, {140, 140});
  popup::Picture(offer, "CoinRight", "icon/coin", {0.5f, 0.5f}, {95, 85}, {140, 140});
  popup::Picture(offer, "CoinFront", "icon/coin", {0.5f, 0.5f}, {0, 45}, {190, 190});
  ui::Label(offer, "Amount", std::string("+") + std::to_string(ShopPopUp::kAdReward), 100, pal::kAccent, {0.5f, 0.5f}, {0, -115},
            {500, 120})->bestFit = true;

  ui::Label(chrome.panel, "Pitch", "Watch a short video for free coins", 46, pal::kInk, {0.5f, 0.5f}, {0, -235},
            {760, 70}, false)->bestFit = true;
  Node* watch = ui::MakeButton(chrome.panel, "WatchAdBtn", "", pal::kGreen, {0.5f, 0.5f}, {0, -365}, {520, 140}, [self] {
                  if (auto* s = self.get()) s->On_WatchAd_Click();
                })->node();
  popup::Picture(watch, "Icon", "icon/video", {0, 0.5f}, {80, 0}, {90, 90});
  ui::Label(watch, "Caption", "WATCH VIDEO", 56, pal::kWhite, {0.5f, 0.5f}, {55, 0}, {330, 100})->bestFit = true;

  popup::CloseButton(chrome.panel, [self] {
    if (auto* s = self.get()) s->On_Close_PopUp();
  });
  return chrome.root;
}

}  // namespace

void RegisterShopPopup() {
  engine::Templates().Register(std::string(kPopupPrefix) + std::string(PopupName(Popups::Shop)), Build);
}

}  // namespace game::scene
