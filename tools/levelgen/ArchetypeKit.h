#pragma once
// Internal to the archetypes: chambers ("bins"), colour choice and ball counts.
#include <algorithm>
#include <vector>

#include "Archetypes.h"
#include "Modules.h"

namespace levelgen::kit {

/// A box of two walls closed by a floor pin. Wall centre lines xl < xr.
struct Bin {
  float xl = 0, xr = 0, floor = 0, top = 0;
  int pin = -1;
  float innerL() const { return xl + kWallHalf; }
  float innerR() const { return xr - kWallHalf; }
  float innerWidth() const { return innerR() - innerL(); }
  float centre() const { return (xl + xr) / 2; }
};

/// Walls from top down to floor, and the floor pin (handle on handleSide).
inline Bin AddBin(Draft& d, float xl, float xr, float floor, float top, int handleSide, float reach = 1.2f) {
  Bin b{xl, xr, floor, top, -1};
  AddShaft(d, xl, xr, top, floor);
  b.pin = AddFloorPin(d, xl, xr, floor, handleSide, reach);
  return b;
}

/// Fills a bin's floor with balls; returns the pile's height above the pin top.
inline float FillBin(Draft& d, const Bin& b, int count, float radius, const std::vector<int>& colours, bool grey) {
  PackRequest s{b.innerL(), b.innerR(), PinTop(b.floor), count, radius, colours, grey};
  PackBalls(d, s);
  return PileHeight(b.innerWidth(), count, radius);
}

/// Wall centre-line width of a bin whose inner width fits `perRow` balls.
inline float BinWidthFor(int perRow, float radius, float slack) {
  return static_cast<float>(perRow) * (2 * Body(radius) + 0.03f) + slack + 2 * kWallHalf;
}

/// The colour indices a level uses: `n` distinct, drawn from the palette.
inline std::vector<int> PickColours(Rng& rng, int n) {
  std::vector<int> all{0, 1, 2, 3, 4, 5};
  std::shuffle(all.begin(), all.end(), rng.engine());
  all.resize(static_cast<std::size_t>(std::clamp(n, 1, 6)));
  return all;
}

/// A ball count within [lo, hi], nearer hi as difficulty grows.
inline int CountFor(Rng& rng, const LevelPlan& s, int lo, int hi) {
  if (hi <= lo) return lo;
  const int bottom = lo + static_cast<int>((hi - lo) * (0.3f + 0.5f * s.difficulty));
  return std::clamp(rng.Int(bottom, hi), lo, hi);
}

inline float Snap(float v) { return std::round(v * 20.0f) / 20.0f; }

/// An archetype laid out in the classic frame, then moved into the planned one.
inline ArchetypeFn Shifted(ArchetypeFn make) {
  return [make](Rng& rng, const LevelPlan& s) {
    Draft d = make(rng, s);
    PlaceInFrame(d, s.frame);
    return d;
  };
}

/// The classic funnel's side heights, drawn about the frame's rim.
inline float FunnelTopNear(Rng& rng, const Frame& f, float lo, float hi) {
  return Snap(f.funnelRim() + rng.Uniform(lo, hi));
}

inline Draft Broken(Draft d, const char* why) {
  if (d.broken.empty()) d.broken = why;
  return d;
}

}  // namespace levelgen::kit
