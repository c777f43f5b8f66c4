#pragma once
// A hash of everything the renderer reads from a world: the tree of active
// nodes, their local transforms, and the drawn fields of cameras, shapes,
// particles and widgets. Equal fingerprints draw the same frame, so the
// window can skip drawing while a scene rests. A field the draw passes start
// reading must be added here too.
#include <cstdint>
#include <vector>

namespace engine {
class World;
}

namespace frontend {

/// The hash of everything drawn. With `bodies`, the poses of nodes that carry
/// a rigid body are left out of the hash and written there instead (position,
/// then rotation ×10, in tree order), for `BodiesMoved`: a ball creeping on a
/// pin should not redraw the screen every frame for a hundredth of a pixel.
std::uint64_t SceneFingerprint(const engine::World& world, std::vector<float>* bodies = nullptr);

/// Local units a body may creep from where it was last drawn before the
/// screen shows it again: a quarter to half a pixel at the window sizes played.
constexpr float kBodyRedrawTolerance = 0.01f;

/// True when the body lists differ in length or any entry by more than tolerance.
bool BodiesMoved(const std::vector<float>& drawn, const std::vector<float>& now, float tolerance = kBodyRedrawTolerance);

}  // namespace frontend
