/*
 * Looks up scene nodes by name and reports where they lie on the page or what text they show. Name
 * lookups go through FindActiveNode, then read a component or project the node's position through
 * the camera, and ToPage turns the outcome into canvas pixels. PinHandles starts from the handle
 * components instead. Nothing is cached, so each call describes the scene as it is at that moment.
 */
#include "SceneProbe.h"

#include <cctype>

#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/play/StickController.h"

namespace web {
namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

template <class Match>
engine::Node* Search(engine::Node* node, const Match& match) {
  // An inactive node hides its whole subtree. A parent is tested before its children, so it wins
  // over a descendant of the same name.
  if (!node->activeInHierarchy()) return nullptr;
  if (match(node->name())) return node;
  for (engine::Node* child : node->children())
    if (engine::Node* found = Search(child, match)) return found;
  return nullptr;
}

// Game-area pixels with the origin at the bottom-left → canvas pixels from the top-left.
PageRect ToPage(engine::World& world, const PageMapping& map, float x, float yBottom, float w, float h) {
  // With a height of 960, yBottom 100 and h 50, top is 960 - 150 = 810, before the area's own
  // offset is added.
  const float areaH = static_cast<float>(world.screen().height);
  const float top = areaH - (yBottom + h);
  return {static_cast<float>(map.area.x) + x, static_cast<float>(map.area.y) + top, w, h};
}

}  // namespace

engine::Node* FindActiveNode(engine::World& world, std::string_view name) {
  // The unary plus turns the lambda into a function pointer, so both list entries have one type.
  // The exact pass covers all roots before the second begins.
  for (auto match : {+[](std::string_view a, std::string_view b) { return a == b; }, +SameNoCase}) {
    for (engine::Node* root : world.roots())
      if (engine::Node* n = Search(root, [&](const std::string& own) { return match(own, name); })) return n;
  }
  return nullptr;
}

std::optional<PageRect> UiRect(engine::World& world, const PageMapping& map, std::string_view name) {
  engine::Node* n = FindActiveNode(world, name);
  auto* rt = n ? n->GetComponent<engine::RectTransform>() : nullptr;
  if (!rt) return std::nullopt;
  const engine::Rect r = rt->CanvasRect();
  // Both corners are converted, so the size follows any scale between canvas and screen units.
  const engine::Vec2 lo = engine::CanvasToScreen({r.x, r.y});
  const engine::Vec2 hi = engine::CanvasToScreen({r.x + r.w, r.y + r.h});
  return ToPage(world, map, lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

std::optional<PageRect> WorldPoint(engine::World& world, const PageMapping& map, std::string_view name) {
  engine::Node* n = FindActiveNode(world, name);
  auto* camera = world.FindObjectOfType<engine::Camera>();
  if (!n || !camera) return std::nullopt;
  const engine::Vec3 s = camera->WorldToScreenPoint(n->position());
  return ToPage(world, map, s.x, s.y, 0, 0);
}

std::vector<std::pair<std::string, PageRect>> PinHandles(engine::World& world, const PageMapping& map) {
  std::vector<std::pair<std::string, PageRect>> out;
  auto* camera = world.FindObjectOfType<engine::Camera>();
  if (!camera) return out;
  for (auto* handle : world.FindObjectsOfType<game::PinHandleController>()) {
    engine::Node* n = handle->node();
    if (!n->activeInHierarchy()) continue;
    const engine::Vec3 s = camera->WorldToScreenPoint(n->position());
    engine::Node* pin = n->parent();
    // A handle with no parent goes by its own name.
    out.emplace_back(pin ? pin->name() : n->name(), ToPage(world, map, s.x, s.y, 0, 0));
  }
  return out;
}

std::optional<std::string> UiText(engine::World& world, std::string_view name) {
  engine::Node* n = FindActiveNode(world, name);
  auto* text = n ? n->GetComponent<engine::Text>() : nullptr;
  // An empty text still yields a value; nullopt means no active node or no Text.
  if (!text) return std::nullopt;
  return text->text;
}

}  // namespace web
