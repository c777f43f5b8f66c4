/*
 * Turns anchors, pivots and sizes into canvas rectangles. Resolve recurses up to the topmost
 * RectTransform and lays out each level on the way back down, carrying scale separately in a
 * Frame; CanvasRect applies that frame and the node's own scale at the end. No result is cached,
 * so a changed field shows in the next call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/Node.h"
#include "engine/World.h"

namespace engine {

namespace {
// Maps a rectangle laid out in a parent's unscaled frame into canvas units.
struct Frame {
  float sx = 1, sy = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
};

// Ancestors without a RectTransform are passed over, and their scale plays no part in the layout.
RectTransform* ParentRectTransform(const Node* n) {
  for (Node* p = n->parent(); p; p = p->parent())
    if (auto* rt = p->GetComponent<RectTransform>()) return rt;
  return nullptr;
}

// For example, parent x 0 and width 200, anchors 0.25 to 0.75, sizeDelta 20, pivot 0.5 and no
// offset give width 120, the pivot at 100 and the left edge at 40.
Rect Layout(const RectTransform& rt, const Rect& parent) {
  Vec2 size{(rt.anchorMax.x - rt.anchorMin.x) * parent.w + rt.sizeDelta.x,
            (rt.anchorMax.y - rt.anchorMin.y) * parent.h + rt.sizeDelta.y};
  float ax = parent.x + parent.w * (rt.anchorMin.x + (rt.anchorMax.x - rt.anchorMin.x) * rt.pivot.x);
  float ay = parent.y + parent.h * (rt.anchorMin.y + (rt.anchorMax.y - rt.anchorMin.y) * rt.pivot.y);
  Vec2 pivotPos{ax + rt.anchoredPosition.x, ay + rt.anchoredPosition.y};
  return {pivotPos.x - size.x * rt.pivot.x, pivotPos.y - size.y * rt.pivot.y, size.x, size.y};
}

// The frame and unscaled rectangle of rt, both in canvas units.
void Resolve(const RectTransform& rt, Frame& frame, Rect& local) {
  RectTransform* parent = ParentRectTransform(rt.node());
  Rect parentLocal{0, 0, kCanvasWidth, kCanvasHeight};
  Frame parentFrame;
  if (parent) Resolve(*parent, parentFrame, parentLocal);
  // The parent's own scale acts about its pivot on everything inside it.
  if (parent) {
    Vec3 s = parent->node()->localScale();
    Vec2 pivot{parentLocal.x + parentLocal.w * parent->pivot.x, parentLocal.y + parentLocal.h * parent->pivot.y};
    Frame scaled{parentFrame.sx * s.x, parentFrame.sy * s.y, 0, 0};
    Vec2 p = parentFrame.Apply(pivot);
    // Chosen so that the pivot keeps its canvas point: pivot 100 at scale 2 in an identity frame
    // gives tx -100, so 100 stays at 100 while 150 goes to 200.
    scaled.tx = p.x - pivot.x * scaled.sx;
    scaled.ty = p.y - pivot.y * scaled.sy;
    parentFrame = scaled;
  }
  frame = parentFrame;
  local = Layout(rt, parentLocal);
}
}  // namespace

void RectTransform::Set(Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size, Vec2 piv) {
  anchorMin = aMin;
  anchorMax = aMax;
  anchoredPosition = pos;
  sizeDelta = size;
  pivot = piv;
}

void RectTransform::Stretch() { Set({0, 0}, {1, 1}, {0, 0}, {0, 0}); }

Rect RectTransform::ParentRect() const {
  RectTransform* parent = ParentRectTransform(node());
  if (!parent) return {0, 0, kCanvasWidth, kCanvasHeight};
  Frame f;
  Rect r;
  Resolve(*parent, f, r);
  return r;
}

Vec2 RectTransform::Size() const {
  Rect p = ParentRect();
  return {(anchorMax.x - anchorMin.x) * p.w + sizeDelta.x, (anchorMax.y - anchorMin.y) * p.h + sizeDelta.y};
}

Rect RectTransform::CanvasRect() const {
  Frame f;
  Rect local;
  Resolve(*this, f, local);
  Vec3 s = node()->localScale();
  Vec2 pivotPos{local.x + local.w * pivot.x, local.y + local.h * pivot.y};
  Vec2 a{pivotPos.x - local.w * pivot.x * s.x, pivotPos.y - local.h * pivot.y * s.y};
  Vec2 b{a.x + local.w * s.x, a.y + local.h * s.y};
  Vec2 ca = f.Apply(a), cb = f.Apply(b);
  // A negative scale swaps the corners, so min and abs keep the size non-negative.
  return {std::min(ca.x, cb.x), std::min(ca.y, cb.y), std::abs(cb.x - ca.x), std::abs(cb.y - ca.y)};
}

// Sets the width before scale: stretched across a parent 200 wide, a width of 150 stores sizeDelta
// -50.
void RectTransform::SetWidth(float width) {
  Rect p = ParentRect();
  sizeDelta.x = width - (anchorMax.x - anchorMin.x) * p.w;
}

void RectTransform::SetHeight(float height) {
  Rect p = ParentRect();
  sizeDelta.y = height - (anchorMax.y - anchorMin.y) * p.h;
}

void RectTransform::SetCanvasPosition(Vec2 target) {
  Rect r = CanvasRect();
  Vec2 current{r.x + r.w * pivot.x, r.y + r.h * pivot.y};
  // Ancestors may scale; measure how far one unit of anchoredPosition moves.
  anchoredPosition.x += 1;
  anchoredPosition.y += 1;
  Rect moved = CanvasRect();
  anchoredPosition.x -= 1;
  anchoredPosition.y -= 1;
  float ux = moved.x - r.x, uy = moved.y - r.y;
  // Under an ancestor scale of 0.5, ux is 0.5, so a gap of 30 canvas units needs 60 here. A zero
  // scale gives ux 0 and leaves the axis unchanged.
  if (ux != 0) anchoredPosition.x += (target.x - current.x) / ux;
  if (uy != 0) anchoredPosition.y += (target.y - current.y) / uy;
}

// Each axis scales on its own; with no current World the screen counts as canvas-sized and points
// keep their values.
Vec2 ScreenToCanvas(Vec2 s) {
  World* w = World::Current();
  float sw = w ? static_cast<float>(w->screen().width) : kCanvasWidth;
  float sh = w ? static_cast<float>(w->screen().height) : kCanvasHeight;
  return {s.x * kCanvasWidth / sw, s.y * kCanvasHeight / sh};
}

Vec2 CanvasToScreen(Vec2 c) {
  World* w = World::Current();
  float sw = w ? static_cast<float>(w->screen().width) : kCanvasWidth;
  float sh = w ? static_cast<float>(w->screen().height) : kCanvasHeight;
  return {c.x * sw / kCanvasWidth, c.y * sh / kCanvasHeight};
}

}  // namespace engine
