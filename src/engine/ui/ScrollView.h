#pragma once
// A vertical scroll area: dragging on it moves its content up and down within
// the content's extent. Put it with a RectMask on the viewport node, whose
// image takes the presses that no row widget takes.
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class Node;

class ScrollView final : public Component {
 public:
  Ref<Node> content;  // a child stretched over the viewport; its children are the rows

  /// How far the content can move: the rows' depth below the content's top
  /// beyond the viewport's height (0 when everything fits). Canvas units.
  float MaxOffset() const;
  /// The content's current offset, 0 .. MaxOffset().
  float Offset() const;
  void SetOffset(float offset);

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  std::string_view TypeName() const override { return "ScrollView"; }

 private:
  float lastY_ = 0;  // canvas units
};

}  // namespace engine
