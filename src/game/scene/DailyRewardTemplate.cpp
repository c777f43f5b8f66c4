// The daily reward popup and the flying coin.
#include "engine/Templates.h"
#include "game/flow/CoinAnimController.h"
#include "game/flow/DailyRewardPopup.h"
#include "game/flow/Navigation.h"
#include "game/scene/FlowPopups.h"
#include "game/scene/PopupKit.h"
#include "game/scene/SceneKeys.h"
#include "game/scene/UiKit.h"

namespace game::scene {

using engine::Node;
namespace pal = ui::palette;

namespace {

// Offers two steps in one spot of the panel: the claim button is there from the start, and the
// doubling button lies hidden beneath the same coordinates. Unlike the other popups of the level
// flow, this one sets closeOnBackdrop, next to its own close button.
Node* DailyReward(engine::World&, Node* parent) {
  popup::Chrome c = popup::Make(
      parent, {.name = "DailyRewardPopup", .title = "DAILY REWARD", .panelSize = {900, 1060}, .closeOnBackdrop = true});
  auto* p = c.root->AddComponent<DailyRewardPopup>();
  engine::Ref<DailyRewardPopup> self(p);
  Node* coinPos = nullptr;
  p->headerCoin = popup::CoinCounter(c.root, &coinPos);
  p->coinPos = coinPos;
  popup::CloseButton(c.panel, [self] {
    if (self) self->On_Close_Btn_Click();
  });
  ui::Label(c.panel, "Heading", "Your gift for today", 56, pal::kInk, {0.5f, 0.5f}, {0, 330}, {640, 90})->bestFit = true;
  popup::Picture(c.panel, "Gift", "icon/giftbox", {0.5f, 0.5f}, {0, 150}, {300, 300});
  p->rewardAmount = popup::CoinAmountRow(c.panel, "Reward", {0, -70});
  // The node around the amount text serves as the start position, next to the header counter's
  // coinPos.
  p->startPos = p->rewardAmount->node()->parent();
  // Made without a callback, because the listener needs the button's own node and that exists only
  // once MakeButton has returned.
  auto* claim = ui::MakeButton(c.panel, "ClaimBtn", "CLAIM", pal::kGreen, {0.5f, 0.5f}, {0, -250}, {500, 150}, nullptr, 68);
  engine::Ref<Node> claimNode(claim->node());
  // Both captures are Refs: the component is checked here, while On_Claim_Btn_Click receives
  // whatever claimNode still holds, which may be null.
  claim->AddListener([self, claimNode] {
    if (self) self->On_Claim_Btn_Click(claimNode.get());
  });
  auto dbl = popup::AdRewardButton(c.panel, "DoubleRewardBtn", pal::kAccent, {0, -250}, {600, 150}, [self] {
    if (self) self->On_Double_Reward_Btn();
  });
  dbl.amount->text = "x2";
  // It shares the position {0, -250} with the claim button, so both active at once would overlap.
  // The component gets the node below to show it.
  dbl.button->node()->SetActive(false);
  p->doubleRewardBtn = dbl.button->node();
  return c.root;
}

Node* Coin(engine::World&, Node* parent) {
  // Anchored at the canvas's lower-left corner: positions are canvas points.
  Node* n = ui::Rect(parent, "Coin", {0, 0}, {0, 0}, {0, 0}, {84, 84});
  popup::Picture(n, "Picture", "icon/coin", {0.5f, 0.5f}, {0, 0}, {84, 84});
  n->AddComponent<CoinAnimController>();
  return n;
}

}  // namespace

void RegisterDailyRewardPopup() {
  engine::Templates().Register(std::string(kPopupPrefix) + std::string(PopupName(Popups::DailyReward)), DailyReward);
}

void RegisterCoin() { engine::Templates().Register(kCoin, Coin); }

}  // namespace game::scene
