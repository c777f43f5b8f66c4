/*
 * Builds small pieces of interface as nodes under a given parent and returns the part a caller is
 * likely to adjust afterwards. Rect creates the node with its transform, and the larger builders
 * add images, text and buttons on top of it. Nothing is kept between calls, so calling a builder
 * twice gives two pieces. The parent must already belong to a world, since new nodes are created
 * through it.
 */
#include "game/scene/UiKit.h"

#include <algorithm>

#include "game/audio/SoundManager.h"

namespace game::ui {

using engine::Node;
using engine::Vec2;

Node* Rect(Node* parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size, Vec2 pivot) {
  Node* n = parent->world()->CreateNode(std::move(name), parent);
  n->AddComponent<engine::RectTransform>()->Set(anchorMin, anchorMax, pos, size, pivot);
  return n;
}

// Anchors at opposite corners with a zero size make the child follow the parent's own size.
Node* Fill(Node* parent, std::string name) { return Rect(parent, std::move(name), {0, 0}, {1, 1}, {0, 0}, {0, 0}); }

engine::Image* AddImage(Node* n, engine::Color color, float cornerRadius, bool raycast) {
  auto* img = n->AddComponent<engine::Image>();
  img->color = color;
  img->cornerRadius = cornerRadius;
  img->raycastTarget = raycast;
  return img;
}

engine::Text* Label(Node* parent, std::string name, std::string text, int size, engine::Color color, Vec2 anchor,
                    Vec2 pos, Vec2 box, bool bold) {
  Node* n = Rect(parent, std::move(name), anchor, anchor, pos, box);
  auto* t = n->AddComponent<engine::Text>();
  t->text = std::move(text);
  t->fontSize = size;
  t->color = color;
  t->bold = bold;
  return t;
}

// The floor of 20 holds up to a height of 100; a height of 120 gives 24.
float ButtonPaddingX(Vec2 size) { return std::max(20.0f, size.y * 0.2f); }
float ButtonPaddingY(Vec2 size) { return size.y * 0.14f; }

engine::Button* MakeButton(Node* parent, std::string name, std::string caption, engine::Color color, Vec2 anchor,
                           Vec2 pos, Vec2 size, std::function<void()> onClick, int fontSize) {
  Node* n = Rect(parent, name, anchor, anchor, pos, size);
  AddImage(n, color, size.y * 0.35f);
  auto* b = n->AddComponent<engine::Button>();
  // An empty onClick adds no listener, but the button still gets its sound.
  if (onClick) b->AddListener(std::move(onClick));
  n->AddComponent<ButtonSound>();
  if (!caption.empty()) {
    // The caption keeps clear of the rounded edges: it shrinks to fit inside the padding.
    Vec2 inner{std::max(1.0f, size.x - 2 * ButtonPaddingX(size)), std::max(1.0f, size.y - 2 * ButtonPaddingY(size))};
    // A 400 by 120 button has paddings of 24 and 16.8, leaving a caption box of 352 by 86.4.
    auto* t = Label(n, "Caption", std::move(caption), fontSize, palette::kWhite, {0.5f, 0.5f}, {0, 0}, inner);
    t->bestFit = true;
  }
  return b;
}

engine::Text* CoinPill(Node* parent, std::string name, Vec2 anchor, Vec2 pos) {
  // The pivot is the middle of the right edge, so pos places that edge and the pill extends left
  // from it.
  Node* pill = Rect(parent, std::move(name), anchor, anchor, pos, {260, 96}, {1, 0.5f});
  AddImage(pill, palette::kPill, 48, false);
  Node* coin = Rect(pill, "Coin", {0, 0.5f}, {0, 0.5f}, {52, 0}, {72, 72});
  AddImage(coin, palette::kWhite, 0, false)->sprite = "icon/coin";
  auto* t = Label(pill, "Amount", "0", 52, palette::kWhite, {0.5f, 0.5f}, {30, 0}, {200, 80});
  t->alignment = engine::TextAlign::Center;
  return t;
}

}  // namespace game::ui
