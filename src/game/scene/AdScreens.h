#pragma once
// The advert screens of the scene: the loader panel under the game manager's
// canvas, and the test-advert overlay on its own canvas above everything.
#include "engine/World.h"

namespace game::scene {

/// Canvas order of the advert overlay: above every other canvas.
inline constexpr int kAdCanvasOrder = 1000;

/// The rewarded-video waiting panel "AdLoader" (hidden), under parent.
engine::Node* BuildAdLoader(engine::Node* parent);
/// The "AdCanvas" root with the banner strip and the full-screen test advert (both hidden).
engine::Node* BuildAdOverlay(engine::World& w);

}  // namespace game::scene
