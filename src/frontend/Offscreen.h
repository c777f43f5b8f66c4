#pragma once
// Pictures of the scene without a display: the same renderer on an SDL
// software surface, saved as PNG. Needs no SDL_Init.
#include <string>

namespace engine {
class World;
}

namespace frontend {

/// Sets world.screen() to width × height, draws the world (which must be the
/// live world) and writes a PNG; false with *error set when it cannot.
bool RenderWorldToPng(engine::World& world, int width, int height, const std::string& path, std::string* error);

}  // namespace frontend
