#pragma once
// The UI layer: every canvas in ascending sortingOrder, each tree depth-first
// in child order (children over parents): images, sliders and text.
#include "frontend/DrawKit.h"

namespace engine {
class Camera;
class Node;
class World;
}  // namespace engine

namespace frontend {

struct UiPassStats {
  int widgets = 0;  // images, sliders and texts drawn
  int texts = 0;
  int outlines = 0;  // texts drawn with an outline to stand out from their backdrop
};

/// Draws the world's UI over whatever is in the area.
UiPassStats DrawUi(engine::World& world, DrawKit& kit);

/// What a label on node n is seen against: the plain images of n and its
/// ancestors (as drawn: pressed or greyed buttons included), composited over
/// `scene`, the colour behind the interface.
engine::Color TextBackdrop(const engine::Node* n, engine::Color scene);
/// The colour behind the interface: the camera's background at the brightest
/// of its glow (dark grey without a camera).
engine::Color SceneBehindUi(const engine::Camera* camera);
/// The flat colour the game area's edges show: `background` (the camera's)
/// under every plain image that covers the whole canvas, blended in drawing
/// order (a screen's own backdrop, then a popup's dimming over it). The
/// letterbox bars take it, so they read as part of what is shown.
engine::Color EdgeColour(engine::World& world, engine::Color background);

/// A rounded rectangle (area pixels, radius in pixels) in a flat colour.
void FillRoundedRect(DrawKit& kit, SDL_FRect rect, float radius, SDL_Color color);

}  // namespace frontend
