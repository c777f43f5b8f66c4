#pragma once
// A hash of everything the renderer reads from a world: the tree of active
// nodes, their local transforms, and the drawn fields of cameras, shapes,
// particles and widgets. Equal fingerprints draw the same frame, so the
// window can skip drawing while a scene rests. A field the draw passes start
// reading must be added here too.
#include <cstdint>

namespace engine {
class World;
}

namespace frontend {

std::uint64_t SceneFingerprint(const engine::World& world);

}  // namespace frontend
