/*
 * Measures how alike levels look by drawing each as a coarse bit picture and comparing the
 * pictures. Fit computes the placement construction would give a level, Grid rasterises the pieces
 * into cells, and DrawAs adds the number of set cells and the basket's coarse position. Likeness
 * compares two pictures both directly and mirrored, and Compare runs it over a whole set. The
 * piece sizes repeat the factors used in construction, so a change to one must be made in the
 * other.
 */
#include "game/level/LevelLikeness.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace game::likeness {

namespace {

constexpr float kLeft = -8.0f, kTop = 10.0f, kWidth = 16.0f, kHeight = 22.0f;
// Two samples a side per cell: the smallest ball (body diameter 0.63) always covers one.
constexpr int kSamples = 2;

// Shifts first and scales second, so the offsets are in the level's own units; sizes need only the
// scale.
struct Frame {
  float offX = 0, offY = 0, scale = 1;
  float X(float x) const { return (x + offX) * scale; }
  float Y(float y) const { return (y + offY) * scale; }
};

// As construction: centre the border's box on the origin, then fit the extent
// (border, finish, basket, pin points) into the play area.
Frame Fit(const ReadData& d) {
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  auto take = [&](float x, float y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  };
  for (const auto& line : d.Border)
    for (const auto& p : line.Points) take(p.x, p.y);
  // With no border point the minimum is still above the maximum, and the identity frame is
  // returned.
  if (minX > maxX) return {};
  Frame f;
  // The centre must be taken before the other points widen the box. With a border from 0 to 20 in
  // x and a pin reaching 24, offX is -10 but the width to fit is 24, so the x scale is 16 / 24,
  // about 0.67.
  f.offX = -(minX + maxX) / 2;
  f.offY = -(minY + maxY) / 2;
  take(d.Finish.Position.x, d.Finish.Position.y);
  take(d.Basket.x, d.Basket.y);
  for (const auto& s : d.Sticks)
    for (const auto& p : s.Points) take(p.x, p.y);
  const float w = maxX - minX, h = maxY - minY;
  // An axis without extent contributes 1, which also keeps the other axis from enlarging the
  // level.
  f.scale = std::min(w > 0 ? kWidth / w : 1.0f, h > 0 ? kHeight / h : 1.0f);
  return f;
}

class Grid {
 public:
  explicit Grid(Picture& p) : p_(p) {}

  void Disc(float cx, float cy, float r) {
    Each(cx - r, cy - r, cx + r, cy + r, [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
  }
  void Box(float cx, float cy, float hw, float hh) {
    Each(cx - hw, cy - hh, cx + hw, cy + hh, [](float, float) { return true; });
  }
  void Bar(float ax, float ay, float bx, float by, float thick) {
    const float dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
    // Equal end points have no direction to divide by; written this way the test also rejects NaN.
    if (!(len > 0)) return;
    const float ux = dx / len, uy = dy / len, h = thick / 2;
    Each(std::min(ax, bx) - h, std::min(ay, by) - h, std::max(ax, bx) + h, std::max(ay, by) + h, [&](float x, float y) {
      // Projects the sample onto the bar's direction and its normal. For a bar from (0,0) to (4,0)
      // of thickness 1, the point (2, 0.4) gives along 2 and across 0.4, which is inside. The ends
      // are flat, not rounded.
      const float along = (x - ax) * ux + (y - ay) * uy, across = -(x - ax) * uy + (y - ay) * ux;
      return along >= 0 && along <= len && std::fabs(across) <= h;
    });
  }

 private:
  template <class Inside>
  void Each(float x0, float y0, float x1, float y1, Inside inside) {
    // Visits only the samples within the shape's bounding box, clamped to the grid so that parts
    // outside are cut off. Rows count downwards from kTop, which is why the upper edge y1 gives
    // the first row.
    const float step = kCell / kSamples;
    const int i0 = std::max(0, static_cast<int>(std::floor((x0 - kLeft) / step)));
    const int i1 = std::min(kColumns * kSamples - 1, static_cast<int>(std::floor((x1 - kLeft) / step)));
    const int j0 = std::max(0, static_cast<int>(std::floor((kTop - y1) / step)));
    const int j1 = std::min(kRows * kSamples - 1, static_cast<int>(std::floor((kTop - y0) / step)));
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) {
        const float x = kLeft + (static_cast<float>(i) + 0.5f) * step, y = kTop - (static_cast<float>(j) + 0.5f) * step;
        // One sample inside is enough to set the whole cell.
        if (inside(x, y)) Set(i / kSamples, j / kSamples);
      }
  }
  void Set(int column, int row) {
    // Cells are packed 64 to a word: cell 70 is bit 6 of word 1. The mirrored copy is filled at
    // the same time, so comparing needs no flipping.
    auto set = [](std::array<std::uint64_t, kWords>& bits, int cell) {
      bits[static_cast<std::size_t>(cell / 64)] |= std::uint64_t{1} << (cell % 64);
    };
    set(p_.bits, row * kColumns + column);
    set(p_.mirrored, row * kColumns + (kColumns - 1 - column));
  }
  Picture& p_;
};

int Count(const std::array<std::uint64_t, kWords>& bits) {
  int n = 0;
  for (std::uint64_t w : bits) n += std::popcount(w);
  return n;
}

float Iou(const std::array<std::uint64_t, kWords>& a, const std::array<std::uint64_t, kWords>& b) {
  int both = 0, either = 0;
  for (int k = 0; k < kWords; ++k) {
    both += std::popcount(a[static_cast<std::size_t>(k)] & b[static_cast<std::size_t>(k)]);
    either += std::popcount(a[static_cast<std::size_t>(k)] | b[static_cast<std::size_t>(k)]);
  }
  // Two empty pictures count as identical, which also avoids dividing by zero.
  return either > 0 ? static_cast<float>(both) / static_cast<float>(either) : 1.0f;
}

}  // namespace

Picture Draw(const ReadData& d) { return DrawAs(d, d); }

// The placement comes from placedLike and the pieces from d, so a record with pieces removed can
// be drawn in the same cells as the full one.
Picture DrawAs(const ReadData& d, const ReadData& placedLike) {
  Picture p;
  const Frame f = Fit(placedLike);
  const float s = f.scale;
  Grid g(p);
  // Sizes as construction builds the pieces (docs/levels.md).
  for (const auto& line : d.Border) {
    for (std::size_t i = 0; i + 1 < line.Points.size(); ++i)
      g.Bar(f.X(line.Points[i].x), f.Y(line.Points[i].y), f.X(line.Points[i + 1].x), f.Y(line.Points[i + 1].y), 1.2f * s);
    for (const auto& q : line.Points) g.Box(f.X(q.x), f.Y(q.y), 0.6f * s, 0.6f * s);
  }
  for (const auto& sp : d.Spikes) g.Box(f.X(sp.Position.x), f.Y(sp.Position.y), 0.9f * sp.Bounds.x * s, 0.9f * sp.Bounds.y * s);
  for (const auto& st : d.Sticks) {
    if (st.Points.size() != 2) continue;
    g.Bar(f.X(st.Points[0].x), f.Y(st.Points[0].y), f.X(st.Points[1].x), f.Y(st.Points[1].y), 0.85f * s);
    // Stands for the handle, which construction puts at the second point.
    g.Disc(f.X(st.Points[1].x), f.Y(st.Points[1].y), 0.55f * s);
  }
  const float bx = f.X(d.Basket.x), by = f.Y(d.Basket.y);
  // The basket is drawn as a floor and two walls with its inside left open, so balls within it
  // still show in the picture.
  g.Box(bx, by - 1.32f * s, 1.75f * s, 0.18f * s);
  g.Box(bx - 1.54f * s, by, 0.21f * s, 1.5f * s);
  g.Box(bx + 1.54f * s, by, 0.21f * s, 1.5f * s);
  // Radii are half the construction scales: 1.35 for bombs, 1.8 for balls.
  for (const auto& b : d.Bombs) g.Disc(f.X(b.Position.x), f.Y(b.Position.y), 0.675f * b.Radius * s);
  for (const auto& b : d.Balls) g.Disc(f.X(b.Position.x), f.Y(b.Position.y), 0.9f * b.Radius * s);
  p.drawn = Count(p.bits);
  // Clamped because a basket exactly on the right edge, bx = 8, would otherwise give
  // kBasketColumns, one past the last column.
  const int column = std::clamp(static_cast<int>(std::floor((bx - kLeft) / kWidth * kBasketColumns)), 0, kBasketColumns - 1);
  const int row = std::clamp(static_cast<int>(std::floor((kTop - by) / kHeight * kBasketRows)), 0, kBasketRows - 1);
  p.basketCell = row * kBasketColumns + column;
  return p;
}

// Mirroring only b is enough, since mirroring a instead gives the same overlap; the result does
// not depend on the argument order.
float Likeness(const Picture& a, const Picture& b) { return std::max(Iou(a.bits, b.bits), Iou(a.bits, b.mirrored)); }

// Visits each unordered pair once, so 4 pictures take 6 comparisons and the cost grows with the
// square of the count. A lone picture keeps a closest value of 0.
Report Compare(const std::vector<Picture>& pictures, float threshold, std::size_t keep) {
  Report r;
  const std::size_t n = pictures.size();
  r.closest.assign(n, 0.0f);
  r.basketCells.assign(kBasketColumns * kBasketRows, 0);
  for (std::size_t i = 0; i < n; ++i) {
    ++r.basketCells[static_cast<std::size_t>(pictures[i].basketCell)];
    for (std::size_t j = i + 1; j < n; ++j) {
      const float l = Likeness(pictures[i], pictures[j]);
      r.closest[i] = std::max(r.closest[i], l);
      r.closest[j] = std::max(r.closest[j], l);
      // Besides saving work, this keeps back() from being called on an empty list.
      if (keep == 0) continue;
      // Keep the best `keep` pairs: a small sorted list is enough.
      if (r.pairs.size() < keep || l > r.pairs.back().likeness) {
        Pair p{static_cast<int>(i), static_cast<int>(j), l};
        // The list runs from most to least alike, and ties go behind earlier pairs. With keep 2
        // and 0.9, 0.7 stored, a new 0.8 lands between them and 0.7 is dropped.
        auto at = std::upper_bound(r.pairs.begin(), r.pairs.end(), p,
                                   [](const Pair& x, const Pair& y) { return x.likeness > y.likeness; });
        r.pairs.insert(at, p);
        if (r.pairs.size() > keep) r.pairs.pop_back();
      }
    }
  }
  for (float c : r.closest) r.atOrAbove += c >= threshold ? 1 : 0;
  // When several cells hold the same highest count, the lowest index wins.
  r.crowdedCell = static_cast<int>(std::max_element(r.basketCells.begin(), r.basketCells.end()) - r.basketCells.begin());
  return r;
}

}  // namespace game::likeness
