/*
 * Turns vertical drags into changes of the content's anchoredPosition.y, which is itself the
 * scroll offset. A press must record the pointer height before a drag adds differences to it, and
 * SetOffset clamps each result to a range measured afresh from the rows.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float ScrollView::MaxOffset() const {
  Node* c = content.get();
  auto* view = node()->GetComponent<RectTransform>();
  auto* rt = c ? c->GetComponent<RectTransform>() : nullptr;
  if (!view || !rt) return 0;
  const Rect box = rt->CanvasRect();
  // Measuring from the content's own top keeps the result independent of the current offset.
  const float top = box.y + box.h;
  float lowest = top;
  for (Node* child : c->children()) {
    auto* crt = child->GetComponent<RectTransform>();
    // The rectangle's y is its bottom edge: top 1500, lowest bottom 300 and a viewport 1000 high
    // leave 200 to scroll.
    if (crt && child->activeSelf()) lowest = std::min(lowest, crt->CanvasRect().y);
  }
  return std::max(0.0f, (top - lowest) - view->CanvasRect().h);
}

float ScrollView::Offset() const {
  Node* c = content.get();
  auto* rt = c ? c->GetComponent<RectTransform>() : nullptr;
  return rt ? rt->anchoredPosition.y : 0;
}

void ScrollView::SetOffset(float offset) {
  Node* c = content.get();
  auto* rt = c ? c->GetComponent<RectTransform>() : nullptr;
  if (rt) rt->anchoredPosition.y = std::clamp(offset, 0.0f, MaxOffset());
}

void ScrollView::OnPointerDown(const PointerEventData& e) { lastY_ = ScreenToCanvas(e.position).y; }

void ScrollView::OnDrag(const PointerEventData& e) {
  const float y = ScreenToCanvas(e.position).y;
  SetOffset(Offset() + (y - lastY_));  // the content follows the finger
  lastY_ = y;
}

}  // namespace engine
