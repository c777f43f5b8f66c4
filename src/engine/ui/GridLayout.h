#pragma once
// Lays the active children of a rectangle out in rows of fixed-size cells,
// left to right and top to bottom, the columns centred in the rectangle.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class GridLayoutGroup final : public Component {
 public:
  Vec2 cellSize{100, 100};  // canvas units
  Vec2 spacing{0, 0};       // between cells, canvas units
  int constraintCount = 2;  // columns
  float paddingTop = 0;

  /// Places every active child with a RectTransform in its cell.
  void Arrange();
  /// Rows added during a frame take their place before it is drawn.
  void Update() override { Arrange(); }
  std::string_view TypeName() const override { return "GridLayoutGroup"; }
};

}  // namespace engine
