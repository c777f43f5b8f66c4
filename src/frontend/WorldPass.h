#pragma once
// The world layer: background, then every visible shape and particle effect
// seen by the camera, far to near.
#include "frontend/DrawKit.h"

namespace engine {
class World;
class Camera;
}  // namespace engine

namespace frontend {

struct WorldPassStats {
  int shapes = 0;     // shapes drawn (culled ones not counted)
  int particles = 0;  // particles drawn
};

/// Fills the area with the camera's background colour (a soft glow towards the
/// upper middle, the exact colour at the corners); dark grey without a camera.
void DrawBackground(const engine::Camera* camera, DrawKit& kit);
/// Draws the world's shapes and particles through the camera.
WorldPassStats DrawWorld(engine::World& world, const engine::Camera& camera, DrawKit& kit);

}  // namespace frontend
