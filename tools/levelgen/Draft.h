#pragma once
// A level as the generator designs it: plain geometry in level units, pins by
// index. ToRecord turns it into the level file's record once the pull order is
// known (pin ids follow the solution order, hint steps follow the pins).
#include <string>
#include <vector>

#include "Frames.h"
#include "game/level/LevelRecords.h"

namespace levelgen {

struct V2 {
  float x = 0, y = 0;
  V2 operator+(V2 o) const { return {x + o.x, y + o.y}; }
  V2 operator-(V2 o) const { return {x - o.x, y - o.y}; }
  V2 operator*(float s) const { return {x * s, y * s}; }
  bool operator==(const V2&) const = default;
};

float Length(V2 v);
float Distance(V2 a, V2 b);

struct PinDraft {
  V2 tip, handle;  // the pin slides out from tip towards handle
};

struct BallDraft {
  V2 pos;
  float radius = 0.5f;  // the file's Radius; the body's radius is 0.9 x this
  int colour = 0;       // index into Palette()
  bool grey = false;    // starts grey, shows its colour once a coloured ball touches it
};

struct BombDraft {
  V2 pos;
  float radius = 1;  // the file's Radius; the body's radius is 0.675 x this
};

struct SpikeDraft {
  V2 pos;
  V2 bounds;  // the block is 1.8 x bounds.x wide and 1.8 x bounds.y tall
};

// Level-unit sizes of the pieces, as construction builds them.
inline constexpr float kWallHalf = 0.6f;   // walls and joints are 1.2 thick
inline constexpr float kPinHalf = 0.425f;  // pins are 0.85 thick
inline constexpr float kBallBody = 0.9f;   // body radius per unit of Radius
inline constexpr float kBombBody = 0.675f;
inline constexpr float kBasketHalfWidth = 1.75f, kBasketHalfHeight = 1.5f;
// Half the distance between the funnel's neck walls: the opening (less a wall)
// is as wide as the basket takes, so balls do not queue in it.
inline constexpr float kNeckHalf = 1.75f;
// The classic frame (Frames.h has the others): its bounding box is the level's extent.
inline constexpr float kFrameX = 7.5f, kFrameTop = 10.0f, kFrameBottom = -11.0f;
inline constexpr float kInnerX = kFrameX - kWallHalf, kInnerTop = kFrameTop - kWallHalf;

struct Draft {
  std::string archetype;
  std::string broken;                  // why the design could not be laid out ("" when it could)
  Frame frame;                         // the frame walls[0] draws
  std::vector<std::vector<V2>> walls;  // polylines
  std::vector<PinDraft> pins;
  std::vector<BallDraft> balls;
  std::vector<BombDraft> bombs;
  std::vector<SpikeDraft> spikes;
  V2 basket{0, -8.5f};
  std::vector<int> intended;                  // pin indices in the order the design means; empty: search
  std::vector<std::vector<int>> traps;        // orders the design means to lose
  int Wall(std::vector<V2> points) {
    walls.push_back(std::move(points));
    return static_cast<int>(walls.size()) - 1;
  }
  int Pin(V2 tip, V2 handle) {
    pins.push_back({tip, handle});
    return static_cast<int>(pins.size()) - 1;
  }
  /// Mirrors everything left to right.
  void Mirror();
};

/// The ball colours: bright, told apart on the game's backgrounds.
const std::vector<game::ColorData>& Palette();

/// The record for a draft whose winning pulls are `order` (pin indices). Pins
/// get ids 1, 2, ... in that order and the remaining pins the next ids; each
/// pulled pin gets a hint step from its middle towards its handle.
/// challengeMoves > 0 makes it a challenge record with that many moves.
game::ReadData ToRecord(const Draft& draft, const std::vector<int>& order, int challengeMoves);

}  // namespace levelgen
