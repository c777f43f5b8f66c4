#pragma once
// UI layout: rectangles anchored in their parent's rectangle, in the units of a
// 1080 x 1920 reference canvas (origin bottom-left). The node's local scale
// scales the rectangle about its pivot (popup animations use it).
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

constexpr float kCanvasWidth = 1080;
constexpr float kCanvasHeight = 1920;

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  /// Anchors, pivot and size in one call; stretch anchors fill the parent when size is zero.
  void Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition, Vec2 sizeDelta, Vec2 pivot = {0.5f, 0.5f});
  /// Fills the parent rectangle.
  void Stretch();
  /// The rectangle in canvas units, after every ancestor's layout and scale.
  Rect CanvasRect() const;
  /// The size before scaling (anchor span × parent size + sizeDelta).
  Vec2 Size() const;
  /// Width and height with the current anchors (sizeDelta adjusted).
  void SetWidth(float width);
  void SetHeight(float height);
  /// Moves the rectangle so that its pivot lies at a canvas point.
  void SetCanvasPosition(Vec2 canvasPoint);
  std::string_view TypeName() const override { return "RectTransform"; }

 private:
  Rect ParentRect() const;
};

/// Screen pixels → canvas units for the live world's screen.
Vec2 ScreenToCanvas(Vec2 screen);
Vec2 CanvasToScreen(Vec2 canvas);

}  // namespace engine
