/*
 * Adds level pieces to a Draft (funnel walls, shafts, floor pins, staggered balls) and mixes
 * seeds. The funnel is placed from the draft's frame and basket, so both must be set before
 * AddFunnel runs. RowsFor, PileHeight and PackBalls share one row plan, so a pile's size can be
 * worked out before any ball is placed.
 */
#include "Modules.h"

#include <algorithm>
#include <cmath>

namespace levelgen {

// For a fixed runSeed and a, different values of b give different seeds, because mix and the odd
// multiplier are both reversible modulo 2^64.
std::uint64_t MixSeed(std::uint64_t runSeed, std::uint64_t a, std::uint64_t b) {
  // splitmix64 over the three parts.
  auto mix = [](std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  };
  return mix(mix(mix(runSeed) ^ a) ^ (b * 0x632be59bd9b4e019ull));
}

void AddFrame(Draft& d) { AddFrame(d, Frame{}); }

float FunnelSideTop(const Draft& d, int side, float top, float startX) {
  // Only the frames made for off-centre baskets: the classic ones keep their drawn slopes.
  const FrameKind k = d.frame.kind;
  if (k != FrameKind::Side && k != FrameKind::Corner && k != FrameKind::Tower) return top;
  const float neckTop = d.basket.y + 3.6f;
  const float run = std::fabs(startX - (d.basket.x + static_cast<float>(side) * kNeckHalf));
  const float centred = std::fabs(startX) - kNeckHalf;
  // The near side, whose run is no longer than the centred one, keeps its top.
  if (centred <= 0 || run <= centred) return top;
  // Stretches the drop in proportion to the run, then rounds to steps of 0.05. With neckTop -6,
  // top -3.5, centred 4 and run 6 this gives -6 + 2.5 * 1.5 = -2.25.
  return std::round((neckTop + (top - neckTop) * run / centred) * 20.0f) / 20.0f;
}

void AddFunnel(Draft& d, const FunnelShape& s) {
  const V2 b = d.basket;
  const float neckTop = b.y + 3.6f, neckBottom = b.y + 2.2f;
  for (int side : {-1, 1}) {
    const float chute = side < 0 ? s.leftChute : s.rightChute;
    // A chute's wall starts one joint half past its inner edge.
    const float startX = chute > 0 ? side * (d.frame.innerX() - chute - kWallHalf) : side * d.frame.halfWidth;
    const float top = FunnelSideTop(d, side, side < 0 ? s.leftTop : s.rightTop, startX);
    const float neckX = b.x + side * s.neckHalf;
    d.Wall({{startX, top}, {neckX, neckTop}, {neckX, neckBottom}});
  }
}

void AddShaft(Draft& d, float xl, float xr, float top, float bottom) {
  d.Wall({{xl, top}, {xl, bottom}});
  d.Wall({{xr, top}, {xr, bottom}});
}

int AddFloorPin(Draft& d, float xl, float xr, float y, int handleSide, float reach) {
  if (handleSide > 0) return d.Pin({xl, y}, {xr + reach, y});
  return d.Pin({xr, y}, {xl - reach, y});
}

namespace {
struct RowPlan {
  int perRow;
  float spacing, rise;
};
RowPlan Plan(float w, float r) {
  const float b = Body(r), gap = 0.03f;
  // A row of n balls has n - 1 gaps, hence the extra gap added to w. With w 4 and b 0.5, 4.03 /
  // 1.03 gives 3 balls, spaced min(1.333, 1.25) = 1.25.
  int n = std::max(1, static_cast<int>(std::floor((w + gap) / (2 * b + gap))));
  float s = n > 1 ? std::min(w / n, 2 * b + 0.25f) : 2 * b;
  float half = s / 2, reach = 2 * b + 0.01f;
  // Adjoining rows are shifted by half a spacing, so this rise puts diagonal neighbours 2b + 0.01
  // apart, just clear of touching. In the same example it is about 0.79.
  float rise = n > 1 && half < reach ? std::sqrt(reach * reach - half * half) : 2 * b + 0.01f;
  return {n, s, rise};
}
}  // namespace

int RowsFor(float w, int count, float r) {
  const RowPlan p = Plan(w, r);
  int rows = 0, left = count;
  while (left > 0) {
    // Must follow the same row rule as PackBalls: 7 balls at 3 per row go 3, 2, 2.
    left -= (p.perRow > 1 && rows % 2 == 1) ? p.perRow - 1 : p.perRow;
    ++rows;
  }
  return rows;
}

float PileHeight(float w, int count, float r) {
  const RowPlan p = Plan(w, r);
  const int rows = RowsFor(w, count, r);
  return rows == 0 ? 0 : 2 * Body(r) + (rows - 1) * p.rise;
}

int BasketCapacity(float radius) {
  if (radius >= 0.5f) return 8;
  if (radius >= 0.45f) return 10;
  if (radius >= 0.4f) return 13;
  return 16;
}

int PackBalls(Draft& d, const PackRequest& s) {
  const float w = s.x1 - s.x0, b = Body(s.radius);
  const RowPlan p = Plan(w, s.radius);
  const float used = p.spacing * static_cast<float>(p.perRow);
  const float left = s.x0 + (w - used) / 2 + p.spacing / 2;
  int placed = 0, row = 0;
  while (placed < s.count) {
    const bool inner = p.perRow > 1 && row % 2 == 1;
    const int n = inner ? p.perRow - 1 : p.perRow;
    const float y = s.floor + b + 0.005f + static_cast<float>(row) * p.rise;
    // A short last row sits in the middle.
    const int take = std::min(n, s.count - placed);
    // Integer division puts an odd spare slot on the right: 2 balls in 3 slots start at slot 0.
    const int skip = (n - take) / 2;
    for (int i = skip; i < skip + take; ++i) {
      const float x = left + (inner ? p.spacing / 2 : 0) + static_cast<float>(i) * p.spacing;
      const int colour = s.colours.empty() ? 0 : s.colours[static_cast<std::size_t>(placed) % s.colours.size()];
      d.balls.push_back({{x, y}, s.radius, colour, s.grey});
      ++placed;
    }
    ++row;
  }
  return row;
}

}  // namespace levelgen
