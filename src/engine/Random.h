#pragma once
// The shared random generator and its draw rules.
#include <cstdint>

#include "engine/Math.h"

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5eed) { Seed(seed); }
  void Seed(std::uint64_t seed);

  /// Integer draw over a half-open range: a < b gives a..b-1; a > b gives b+1..a; a == b gives a.
  int Range(int a, int b);
  /// Float draw over the closed range [a, b] (either order).
  float Range(float a, float b);
  /// Uniform in [0, 1].
  float Value();
  /// Uniform point in the unit disc.
  Vec2 InsideUnitCircle();

 private:
  std::uint64_t Next();
  std::uint64_t state_[4];
};

/// The game's one shared generator.
Random& SharedRandom();

}  // namespace engine
