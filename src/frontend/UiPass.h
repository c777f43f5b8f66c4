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

/// A rounded rectangle (area pixels, radius in pixels) in a flat colour.
void FillRoundedRect(DrawKit& kit, SDL_FRect rect, float radius, SDL_Color color);

}  // namespace frontend
