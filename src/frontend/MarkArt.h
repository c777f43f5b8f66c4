#pragma once
// The symbols that tell ball colours apart without colour: drawn on balls in
// the world and, as icons "icon/mark-<name>", in the interface.
#include "engine/Visual.h"
#include "frontend/PixelArt.h"

namespace frontend::art {

/// The symbols' colour: dark enough to stand out on every ball colour.
inline constexpr Rgba kMarkInk{0.11f, 0.12f, 0.17f, 1};
/// Share of a ball's radius the symbol fills.
inline constexpr float kMarkScale = 0.62f;

/// Signed distance in pixels (negative inside) from (x, y) to the upright
/// symbol centred at (cx, cy) that fills a circle of radius r; None is never inside.
float SdMark(engine::ShapeMark mark, float x, float y, float cx, float cy, float r);

}  // namespace frontend::art
