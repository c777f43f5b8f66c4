#pragma once
// Pictures of the scene without a display: the same renderer on an SDL
// software surface, saved as PNG. Needs no SDL_Init.
#include <string>

namespace engine {
class World;
}

namespace frontend {

/// Draws the world (which must be the live world) as a window of width ×
/// height pixels shows it, letterboxed (world.screen() becomes the 9:16 area),
/// and writes a PNG; false with *error set when it cannot.
bool RenderWorldToPng(engine::World& world, int width, int height, const std::string& path, std::string* error);

}  // namespace frontend
