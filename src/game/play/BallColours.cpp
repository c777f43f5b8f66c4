#include "game/play/BallColours.h"

#include <cmath>

namespace game {

engine::ShapeMark MarkOf(engine::Color c) {
  // Level files store the colours rounded: match within a small tolerance.
  constexpr float kTolerance = 0.02f;
  for (const BallColour& b : kBallColours)
    if (std::abs(b.color.r - c.r) <= kTolerance && std::abs(b.color.g - c.g) <= kTolerance &&
        std::abs(b.color.b - c.b) <= kTolerance)
      return b.mark;
  return engine::ShapeMark::None;
}

}  // namespace game
