/*
 * Finds the UI node under a screen point, runs button listeners and measures text. PickUi collects
 * the canvases, sorts them from highest sortingOrder down and walks each tree until one gives a
 * hit. Text sizing shares a single replaceable metrics object, so installing another changes later
 * measurements.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
std::shared_ptr<TextMetrics>& Metrics() {
  // Never holds null, because SetTextMetrics replaces a null argument with the fixed metrics.
  static std::shared_ptr<TextMetrics> metrics = std::make_shared<FixedTextMetrics>();
  return metrics;
}

std::size_t CodePoints(std::string_view s) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter counts
  // once.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Walks parents before children and overwrites hit, so the last match in draw order wins.
void PickIn(Node* n, Vec2 canvasPoint, Node*& hit) {
  if (!n->activeInHierarchy()) return;
  if (auto* mask = n->GetComponent<RectMask>(); mask && mask->enabled()) {
    auto* rt = n->GetComponent<RectTransform>();
    if (rt && !rt->CanvasRect().Contains(canvasPoint)) return;  // what is clipped away takes no rays
  }
  if (auto* rt = n->GetComponent<RectTransform>()) {
    bool takesRays = false;
    if (auto* img = n->GetComponent<Image>(); img && img->isActiveAndEnabled() && img->raycastTarget) takesRays = true;
    if (auto* txt = n->GetComponent<Text>(); txt && txt->isActiveAndEnabled() && txt->raycastTarget) takesRays = true;
    if (takesRays && rt->CanvasRect().Contains(canvasPoint)) hit = n;  // later siblings draw on top
  }
  for (Node* c : n->children()) PickIn(c, canvasPoint, hit);
}
}  // namespace

float FixedTextMetrics::Width(std::string_view text, int fontSize, bool) {
  return 0.55f * static_cast<float>(fontSize) * static_cast<float>(CodePoints(text));
}

void SetTextMetrics(std::shared_ptr<TextMetrics> metrics) {
  // The old object may be destroyed here, so don't keep a reference from GetTextMetrics across
  // this call.
  Metrics() = metrics ? std::move(metrics) : std::make_shared<FixedTextMetrics>();
}

TextMetrics& GetTextMetrics() { return *Metrics(); }

float Text::preferredWidth() const { return GetTextMetrics().Width(text, fontSize, bold); }

int Text::FittedSize(float width, float height) const {
  if (!bestFit) return fontSize;
  int size = fontSize;
  // Stops at minSize even if the text still overflows. With the fixed metrics, ten characters and
  // width 225, 48 shrinks to 40 (220 wide).
  while (size > minSize &&
         (GetTextMetrics().Width(text, size, bold) > width || static_cast<float>(size) > height))
    --size;
  return size;
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  auto listeners = onClick;  // a listener may change the list
  for (auto& fn : listeners)
    if (fn) fn();
}

Node* PickUi(Vec2 screenPosition) {
  World* w = World::Current();
  if (!w) return nullptr;
  std::vector<std::pair<int, Node*>> canvases;
  for (Node* r : w->roots()) {
    std::function<void(Node*)> find = [&](Node* n) {
      if (auto* c = n->GetComponent<Canvas>()) {
        canvases.push_back({c->sortingOrder, n});
        // A nested canvas gets no entry of its own; PickIn reaches it through the outer one.
        return;
      }
      for (Node* ch : n->children()) find(ch);
    };
    find(r);
  }
  std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first > b.first; });
  Vec2 p = ScreenToCanvas(screenPosition);
  for (auto& [order, root] : canvases) {
    Node* hit = nullptr;
    PickIn(root, p, hit);
    if (hit) return hit;
  }
  return nullptr;
}

}  // namespace engine
