#pragma once
// The colours a level gives its balls, each with the symbol that tells it
// apart without colour, and the grey of a ball that has not shown its own yet.
// The level generator draws from this table; the balls, the tip cards and the
// contrast tests read it.
#include <array>
#include <cstddef>

#include "engine/Visual.h"

namespace game {

struct BallColour {
  const char* name;
  engine::Color color;
  engine::ShapeMark mark;
};

// Symbols are paired so that the colours most often confused (red, orange,
// green; blue, purple) get the most different shapes; the square and the
// diamond, alike when turned, go to blue and yellow, which are rarely confused.
inline constexpr std::array<BallColour, 6> kBallColours{{
    {"red", {0.95f, 0.30f, 0.35f, 1}, engine::ShapeMark::Circle},
    {"blue", {0.30f, 0.60f, 0.95f, 1}, engine::ShapeMark::Square},
    {"yellow", {0.98f, 0.80f, 0.20f, 1}, engine::ShapeMark::Diamond},
    {"green", {0.35f, 0.85f, 0.45f, 1}, engine::ShapeMark::Triangle},
    {"purple", {0.75f, 0.45f, 0.95f, 1}, engine::ShapeMark::Cross},
    {"orange", {1.00f, 0.55f, 0.20f, 1}, engine::ShapeMark::Star},
}};

/// A ball that is still grey (its template's material colour).
inline constexpr engine::Color kGreyBall{0.62f, 0.63f, 0.66f, 1};

/// The symbol of a ball colour: that of the table entry within 0.02 on every
/// channel, None for a colour of no entry (a hand-made level's own colour).
engine::ShapeMark MarkOf(engine::Color c);

}  // namespace game
