#include "game/scene/PopupKit.h"

#include <algorithm>

#include "engine/Tween.h"
#include "game/popups/PopUpClickClose.h"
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
  c.animator->AddClip({"Open", kOpenSeconds, false,
                       [panel, dim, dimAlpha](float t) {
                         float k = t / kOpenSeconds;
                         if (Node* p = panel.get()) {
                           float s = 0.6f + 0.4f * OutBack(k);
                           p->SetLocalScale({s, s, 1});
                         }
                         if (auto* d = dim.get()) d->color.a = dimAlpha * std::clamp(k * 2, 0.0f, 1.0f);
                       },
                       look.openEvents});
  c.animator->defaultClip = "Open";
  return c;
}

engine::Text* CoinCounter(Node* root, Node** coinPos) {
  engine::Text* amount = ui::CoinPill(root, "CoinPill", {1, 1}, {-40, -110});
  if (coinPos) *coinPos = amount->node()->parent()->FindChild("Coin");
  return amount;
}

engine::Button* CloseButton(Node* panel, std::function<void()> onClick) {
  auto* b = ui::MakeButton(panel, "CloseBtn", "X", pal::kRed, {1, 1}, {-20, -20}, {110, 110}, std::move(onClick), 60);
  return b;
}

engine::Image* Picture(Node* parent, std::string name, std::string sprite, Vec2 anchor, Vec2 pos, Vec2 size) {
  Node* n = ui::Rect(parent, std::move(name), anchor, anchor, pos, size);
  auto* img = ui::AddImage(n, pal::kWhite, 0, false);
  img->sprite = std::move(sprite);
  return img;
}

}  // namespace game::scene::popup
