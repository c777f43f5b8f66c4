#pragma once
// Where named scene nodes are on the page, for the browser tests: UI widgets
// by their rectangle, world objects by their position through the camera.
// Rectangles are in canvas pixels from the canvas's top-left corner (the page
// scales them to CSS pixels).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/Letterbox.h"

namespace engine {
class World;
class Node;
}  // namespace engine

namespace web {

struct PageRect {
  float x = 0, y = 0, w = 0, h = 0;
};

/// Where the letterboxed game area lies in the canvas, in canvas pixels.
struct PageMapping {
  frontend::PixelRect area;
};

/// The first node named `name` that is active in the hierarchy; an exact match
/// first, else one that differs only in letter case.
engine::Node* FindActiveNode(engine::World& world, std::string_view name);
/// The UI rectangle of the named active node, when it has one.
std::optional<PageRect> UiRect(engine::World& world, const PageMapping& map, std::string_view name);
/// The named active world node's position as a point rectangle (w = h = 0).
std::optional<PageRect> WorldPoint(engine::World& world, const PageMapping& map, std::string_view name);
/// Every pin's grab handle on screen, with the pin's name (its id), in scene order.
std::vector<std::pair<std::string, PageRect>> PinHandles(engine::World& world, const PageMapping& map);
/// The text of the named active node's Text, when it has one.
std::optional<std::string> UiText(engine::World& world, std::string_view name);

}  // namespace web
