#include "game/scene/PopupKit.h"

#include <algorithm>

#include "engine/Tween.h"
#include "game/popups/PopUpClickClose.h"
#include "game/popups/ScreenCounterCover.h"
#include "game/scene/UiKit.h"

namespace game::scene::popup {

using engine::Node;
using engine::Vec2;
namespace pal = ui::palette;

namespace {
// Pops past full size and settles: reads as a card landing.
float OutBack(float t) {
  t = std::clamp(t, 0.0f, 1.0f) - 1;
  constexpr float s = 1.70158f;
  return t * t * ((s + 1) * t + s) + 1;
}
// The panel's scale as it begins to pop in.
constexpr float kStartScale = 0.6f;
}  // namespace

Chrome Make(Node* parent, const Look& look) {
  Chrome c;
  c.root = ui::Fill(parent, look.name);
  auto* backdrop = ui::AddImage(c.root, pal::kDim);  // takes presses meant for what lies under it
  if (look.closeOnBackdrop) c.root->AddComponent<PopUpClickClose>();
  c.panel = ui::Rect(c.root, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, look.panelOffset, look.panelSize);
  ui::AddImage(c.panel, pal::kPanel, 60);
  // The title sits on a ribbon across the panel's top edge.
  Node* ribbon = ui::Rect(c.panel, "Ribbon", {0.5f, 1}, {0.5f, 1}, {0, 0}, {std::min(look.panelSize.x - 60, 760.0f), 150});
  ui::AddImage(ribbon, pal::kAccent, 50, false);
  c.title = ui::Label(ribbon, "Title", look.title, 76, pal::kWhite, {0.5f, 0.5f}, {0, 0}, {700, 130});
  c.title->bestFit = true;

  c.animator = c.root->AddComponent<engine::Animator>();
  engine::Ref<Node> panel(c.panel);
  engine::Ref<engine::Image> dim(backdrop);
  float dimAlpha = pal::kDim.a;
  // The clip lasts until its last event, so late events still fire.
  float length = kOpenSeconds;
  for (const auto& [at, fn] : look.openEvents) length = std::max(length, at + 0.01f);
  c.animator->AddClip({"Open", length, false,
                       [panel, dim, dimAlpha](float t) {
                         float k = std::min(t / kOpenSeconds, 1.0f);
                         if (Node* p = panel.get()) {
                           float s = kStartScale + (1 - kStartScale) * OutBack(k);
                           p->SetLocalScale({s, s, 1});
                         }
                         if (auto* d = dim.get()) d->color.a = dimAlpha * std::clamp(k * 2, 0.0f, 1.0f);
                       },
                       look.openEvents});
  c.animator->defaultClip = "Open";
  // Its first frame is drawn before the clip starts: drawn as the clip begins.
  // Shown at full size, the panel shrank under a tap aimed at a button then.
  c.panel->SetLocalScale({kStartScale, kStartScale, 1});
  backdrop->color.a = 0;
  return c;
}

engine::Text* CoinCounter(Node* root, Node** coinPos) {
  // In the place of the screen's own counter, which it hides while the popup is up.
  engine::Text* amount = ui::CoinPill(root, "CoinPill", {1, 1}, {-40, -110});
  Node* pill = amount->node()->parent();
  if (auto* img = pill->GetComponent<engine::Image>()) img->color = {0.1f, 0.1f, 0.14f, 1};
  FitPillForPopup(amount);
  pill->AddComponent<ScreenCounterCover>();
  if (coinPos) *coinPos = amount->node()->parent()->FindChild("Coin");
  return amount;
}

void FitPillForPopup(engine::Text* balance) {
  if (!balance) return;
  Node* pill = balance->node()->parent();
  // Set_Text sizes the pill to the text plus 115 (popups): the text starts
  // 57.5 + its offset from the pill's left edge, the coin must end before that.
  if (Node* coinNode = pill ? pill->FindChild("Coin") : nullptr)
    if (auto* coin = coinNode->GetComponent<engine::RectTransform>()) {
      coin->anchoredPosition = {44, 0};
      coin->sizeDelta = {60, 60};
    }
  if (auto* rt = balance->node()->GetComponent<engine::RectTransform>()) rt->anchoredPosition = {32, 0};
}

// The ribbon reaches 75 units below the panel's top edge. The button's centre is 150 down and it
// is 110 high, so it starts at 95 and clears the ribbon by 20.
engine::Button* CloseButton(Node* panel, std::function<void()> onClick) {
  auto* b = ui::MakeButton(panel, "CloseBtn", "X", pal::kRed, {1, 1}, {-75, -150}, {110, 110}, std::move(onClick), 60);
  return b;
}

// One anchor serves as both minimum and maximum, so the picture keeps the given size and does not
// stretch with its parent.
engine::Image* Picture(Node* parent, std::string name, std::string sprite, Vec2 anchor, Vec2 pos, Vec2 size) {
  Node* n = ui::Rect(parent, std::move(name), anchor, anchor, pos, size);
  auto* img = ui::AddImage(n, pal::kWhite, 0, false);
  img->sprite = std::move(sprite);
  return img;
}

}  // namespace game::scene::popup

namespace game::scene::popup {

RewardButton AdRewardButton(Node* parent, std::string name, engine::Color color, Vec2 pos, Vec2 size,
                            std::function<void()> onClick) {
  RewardButton out;
  out.button = ui::MakeButton(parent, std::move(name), "", color, {0.5f, 0.5f}, pos, size, std::move(onClick));
  Node* b = out.button->node();
  Node* badge = ui::Rect(b, "AdBadge", {0, 0.5f}, {0, 0.5f}, {70, 0}, {96, 64});
  ui::AddImage(badge, pal::kRed, 24, false);
  ui::Label(badge, "Text", "AD", 38, pal::kWhite, {0.5f, 0.5f}, {0, 0}, {90, 60});
  constexpr float kCoin = 76, kAmountX = 60;
  const float coinRight = -size.x * 0.5f + 175 + kCoin / 2;
  Picture(b, "Coin", "icon/coin", {0.5f, 0.5f}, {coinRight - kCoin / 2, 0}, {kCoin, kCoin});
  // Centred at kAmountX; its box (and so a best-fitted number) ends short of the coin.
  const float amountW = std::min(size.x - 250, 2 * (kAmountX - coinRight - kCoinGap));
  out.amount = ui::Label(b, "Amount", "+0", 64, pal::kWhite, {0.5f, 0.5f}, {kAmountX, 0}, {amountW, size.y - 20});
  out.amount->bestFit = true;
  return out;
}

engine::Text* CoinAmountRow(Node* parent, std::string name, Vec2 pos, int fontSize) {
  Node* row = ui::Rect(parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {520, 120});
  Picture(row, "Coin", "icon/coin", {0.5f, 0.5f}, {-150, 0}, {100, 100});
  // The number's box starts kCoinGap right of the coin's edge (-100).
  auto* amount = ui::Label(row, "Amount", "+0", fontSize, pal::kInk, {0.5f, 0.5f}, {60, 0}, {2 * (160 - kCoinGap), 110});
  amount->bestFit = true;
  return amount;
}

}  // namespace game::scene::popup
