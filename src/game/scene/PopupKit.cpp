/*
 * Builds the pieces that popups have in common. Make creates the backdrop, panel, ribbon title and
 * opening animation and returns them in a Chrome; the other functions add a coin counter, close
 * button, picture, advert button or coin row to a node the caller passes in. The animation holds
 * Refs to the panel and backdrop and checks them on each step, so it copes with either being gone.
 */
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
  // Shifting t to the range -1 to 0 makes the curve start at 0 and end at 1. Halfway it is already
  // at about 1.09, which Make turns into a scale of 0.6 + 0.4 * 1.09, or about 1.04.
  t = std::clamp(t, 0.0f, 1.0f) - 1;
  constexpr float s = 1.70158f;
  return t * t * ((s + 1) * t + s) + 1;
}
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
  // The extra 0.01 s puts the end of the clip past the event: one at 0.5 s stretches the clip to
  // 0.51 s.
  for (const auto& [at, fn] : look.openEvents) length = std::max(length, at + 0.01f);
  c.animator->AddClip({"Open", length, false,
                       [panel, dim, dimAlpha](float t) {
                         // Capped at 1, so a clip stretched by late events holds the finished pose
                         // while it waits for them.
                         float k = std::min(t / kOpenSeconds, 1.0f);
                         if (Node* p = panel.get()) {
                           float s = 0.6f + 0.4f * OutBack(k);
                           p->SetLocalScale({s, s, 1});
                         }
                         // Doubling k brings the backdrop to full dimness at half the opening
                         // time, 0.175 s, before the panel settles.
                         if (auto* d = dim.get()) d->color.a = dimAlpha * std::clamp(k * 2, 0.0f, 1.0f);
                       },
                       look.openEvents});
  c.animator->defaultClip = "Open";
  return c;
}

engine::Text* CoinCounter(Node* root, Node** coinPos) {
  // In the place of the screen's own counter, which it hides while the popup is up.
  engine::Text* amount = ui::CoinPill(root, "CoinPill", {1, 1}, {-40, -110});
  Node* pill = amount->node()->parent();
  // Fully opaque, so that nothing behind the pill shows through it.
  if (auto* img = pill->GetComponent<engine::Image>()) img->color = {0.1f, 0.1f, 0.14f, 1};
  pill->AddComponent<ScreenCounterCover>();
  // The coin is looked up by name, so this depends on CoinPill calling its picture "Coin".
  if (coinPos) *coinPos = amount->node()->parent()->FindChild("Coin");
  return amount;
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

// The button's own label is empty; badge, coin and amount are added as children to form its face.
// The amount reads "+0" until the caller sets it.
RewardButton AdRewardButton(Node* parent, std::string name, engine::Color color, Vec2 pos, Vec2 size,
                            std::function<void()> onClick) {
  RewardButton out;
  out.button = ui::MakeButton(parent, std::move(name), "", color, {0.5f, 0.5f}, pos, size, std::move(onClick));
  Node* b = out.button->node();
  Node* badge = ui::Rect(b, "AdBadge", {0, 0.5f}, {0, 0.5f}, {70, 0}, {96, 64});
  ui::AddImage(badge, pal::kRed, 24, false);
  ui::Label(badge, "Text", "AD", 38, pal::kWhite, {0.5f, 0.5f}, {0, 0}, {90, 60});
  // Puts the coin's centre 175 units from the button's left edge at any width: a width of 500
  // gives -250 + 175 = -75 from the middle. The amount below is size.x - 250 wide, so the button
  // must be wider than 250.
  Picture(b, "Coin", "icon/coin", {0.5f, 0.5f}, {-size.x * 0.5f + 175, 0}, {76, 76});
  out.amount = ui::Label(b, "Amount", "+0", 64, pal::kWhite, {0.5f, 0.5f}, {60, 0}, {size.x - 250, size.y - 20});
  out.amount->bestFit = true;
  return out;
}

engine::Text* CoinAmountRow(Node* parent, std::string name, Vec2 pos, int fontSize) {
  Node* row = ui::Rect(parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {520, 120});
  // The coin spans -200 to -100 and the amount -100 to 220, so the two meet without overlapping.
  Picture(row, "Coin", "icon/coin", {0.5f, 0.5f}, {-150, 0}, {100, 100});
  auto* amount = ui::Label(row, "Amount", "+0", fontSize, pal::kInk, {0.5f, 0.5f}, {60, 0}, {320, 110});
  amount->bestFit = true;
  return amount;
}

}  // namespace game::scene::popup
