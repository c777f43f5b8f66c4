#pragma once
// One frame as the window shows it: the 9:16 game area letterboxed in the
// middle of the output, the bars in the colour the area's edges show. The
// window and the offscreen pictures both draw through here, so a picture of
// a size is what a window of that size shows.
#include "frontend/Letterbox.h"

namespace engine {
class World;
}

namespace frontend {

class Renderer;

/// Clears the whole output of renderer's target to the bar colour (EdgeColour
/// over the camera's background), sets world.screen() to area's size and
/// draws the world into area (output pixels, top-left origin). Leaves the
/// viewport on the whole output (SDL maps finger events through it); does not present.
void DrawLetterboxed(Renderer& renderer, engine::World& world, const PixelRect& area);

}  // namespace frontend
