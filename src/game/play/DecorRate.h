#pragma once
// How often decorative loops (the hint and retry pulses, the tutorial hand,
// loading dots) change their pose. Enough poses to read as motion, few enough
// that a screen waiting for the player draws a handful of frames a second and
// the window rests between them (docs/frame-order.md).
namespace game {

inline constexpr float kDecorPosesPerSecond = 12;

}  // namespace game
