#pragma once
// The UI layer: every canvas in ascending sortingOrder, each tree depth-first
// in child order (children over parents): images, sliders and text.
#include "frontend/DrawKit.h"

namespace engine {
class World;
}

namespace frontend {

struct UiPassStats {
  int widgets = 0;  // images, sliders and texts drawn
  int texts = 0;
};

/// Draws the world's UI over whatever is in the area.
UiPassStats DrawUi(engine::World& world, DrawKit& kit);

/// The flat colour the game area's edges show: `background` (the camera's)
/// under every plain image that covers the whole canvas, blended in drawing
/// order (a screen's own backdrop, then a popup's dimming over it). The
/// letterbox bars take it, so they read as part of what is shown.
engine::Color EdgeColour(engine::World& world, engine::Color background);

/// A rounded rectangle (area pixels, radius in pixels) in a flat colour.
void FillRoundedRect(DrawKit& kit, SDL_FRect rect, float radius, SDL_Color color);

}  // namespace frontend
