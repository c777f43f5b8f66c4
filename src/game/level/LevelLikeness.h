#pragma once
// How alike two levels look: each is drawn small as the player sees it (the
// level fitted to the play area, no background or HUD), one bit per cell where
// a piece is drawn, and two pictures are compared by intersection over union.
// A mirror image counts as the same design. Also the coarse cell the basket sits in.
#include <array>
#include <cstdint>
#include <vector>

#include "game/level/LevelRecords.h"

namespace game::likeness {

/// Cells are this many world units square, over the play area x -8..8, y -12..10.
inline constexpr float kCell = 0.5f;
inline constexpr int kColumns = 32, kRows = 44;
inline constexpr int kWords = (kColumns * kRows + 63) / 64;
/// The basket's cell: the play area cut into 5 x 7 cells about the basket's size.
inline constexpr int kBasketColumns = 5, kBasketRows = 7;

struct Picture {
  std::array<std::uint64_t, kWords> bits{};      // row-major, row 0 at the top
  std::array<std::uint64_t, kWords> mirrored{};  // the same, left and right swapped
  int drawn = 0;                                 // cells set
  int basketCell = 0;                            // row * kBasketColumns + column
};

/// Draws the level as construction places it (centred on its border, fitted to the play area).
Picture Draw(const ReadData& level);
/// Draws the level placed as construction would place `placedLike`: two levels
/// already laid on each other in level units are compared where they lie.
Picture DrawAs(const ReadData& level, const ReadData& placedLike);
/// Intersection over union of the drawn cells, 0..1; the better of b as drawn and b mirrored.
float Likeness(const Picture& a, const Picture& b);

struct Pair {
  int a = 0, b = 0;  // indices into the pictures, a < b
  float likeness = 0;
};

struct Report {
  std::vector<float> closest;  // per picture: its highest likeness to any other
  std::vector<Pair> pairs;     // the closest pairs, best first (at most `keep`)
  int atOrAbove = 0;           // pictures whose closest is >= the threshold
  std::vector<int> basketCells;  // levels per basket cell
  int crowdedCell = 0;           // the cell holding the most baskets
};

/// Every pair of pictures compared once.
Report Compare(const std::vector<Picture>& pictures, float threshold, std::size_t keep);

}  // namespace game::likeness
