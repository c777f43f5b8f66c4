#pragma once
// How alike two levels are piece by piece: the same design moved a few tenths
// of a unit, mirrored left to right or recoloured is the same design, which a
// picture of the level can miss when the move crosses its cells. Every piece of
// a level (pin ends, points along the walls, small and big balls, bombs, spike
// block corners, the basket) looks for a partner of its own kind in the other
// level, after the shift (and optional mirror) that fits the two best.
// Distances are level units, as in the files.
#include <cstddef>
#include <vector>

#include "game/level/LevelRecords.h"

namespace game::pieces {

enum class Kind : int { Wall, PinEnd, Ball, BigBall, Bomb, SpikeCorner, Basket };
inline constexpr int kKinds = 7;
/// Walls are sampled this often (level units) along each segment, so two
/// outlines drawn with different point counts still match.
inline constexpr float kWallStep = 0.5f;

struct Piece {
  Kind kind = Kind::Wall;
  float x = 0, y = 0;
};

struct Segment {
  float ax = 0, ay = 0, bx = 0, by = 0;
};

/// A level reduced to its pieces, kept so all-pairs work describes each level once.
struct Shape {
  std::vector<Piece> pieces;      // non-wall pieces first, then the wall samples
  std::vector<Segment> walls;     // the wall segments the samples lie on
  int counts[kKinds] = {};        // pieces per kind
  int first[kKinds] = {};         // where each kind starts in `pieces`
  float low[kKinds][2] = {};      // bounding box per kind (x, y), valid where counts > 0
  float high[kKinds][2] = {};
  // Distance to the nearest wall sampled every kFieldStep over the walls' box
  // and a margin, row-major from (fieldX, fieldY): the pose search reads it
  // (bilinear, within about a tenth of a unit); the final figures do not.
  std::vector<float> field;
  float fieldX = 0, fieldY = 0;
  int fieldColumns = 0, fieldRows = 0;
};
inline constexpr float kFieldStep = 0.25f;

/// The pieces of a level as its file places them (colours and grey or not ignored).
Shape Describe(const ReadData& level);

struct Match {
  float share = 0;         // pieces of either level with a partner within the tolerance, 0..1
  LVec2 shift{};           // added to a's pieces (after mirroring) to lay them on b's
  bool mirrored = false;   // a mirrored left to right (x -> -x) before the shift
  float worst = 0;         // largest distance of a piece to its nearest partner there (infinite: a kind one side lacks)
};

/// Compares two levels. The pose is the one that lays most of a's pieces
/// closely on b's (least sum of distances, each clipped at 2 x tolerance);
/// share and worst are measured at it. Same design: share 1 (worst <= tolerance).
Match Compare(const ReadData& a, const ReadData& b, float tolerance);
Match Compare(const Shape& a, const Shape& b, float tolerance);

/// A cheap bound: Compare(a, b, t).worst is never below it, whatever the pose
/// (per kind, boxes of widths w and v leave a piece |w - v| / 2 from any partner).
float FitLowerBound(const Shape& a, const Shape& b);

struct Pair {
  int a = 0, b = 0;  // indices into the shapes, a < b
  Match match;
};

struct Report {
  std::vector<Pair> clones;   // every pair with share 1, closest (smallest worst) first
  std::vector<Pair> closest;  // the `keep` pairs of smallest worst distance, closest first
  int levelsWithClone = 0;    // shapes in at least one clone pair
  std::size_t compared = 0;   // pairs compared in full (the rest were ruled out by the bound)
};

/// All pairs, ruling most out by FitLowerBound before comparing them.
Report FindClones(const std::vector<Shape>& shapes, float tolerance, std::size_t keep);

}  // namespace game::pieces
