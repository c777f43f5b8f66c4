/*
 * Rasterises level records into an RGB pixel buffer and saves it as PNG. Paint maps a fixed window
 * of level units onto a Canvas and draws the pieces back to front, since a later shape simply
 * overwrites earlier pixels. DrawLevel writes one such canvas, while DrawSheet paints each level
 * separately and copies the pixels into a grid.
 */
#include "Picture.h"

#include "PngWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace levelgen {
namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

// Shapes are given in level units with y upwards, pixels are stored row by row from the top. minX
// and maxY are the level position of the top left corner, and ppu is pixels per unit.
class Canvas {
 public:
  Canvas(float minX, float maxY, int width, int height, float ppu)
      : minX_(minX), maxY_(maxY), w_(width), h_(height), ppu_(ppu), px_(static_cast<std::size_t>(width * height), {34, 40, 62}) {}

  void Disc(float cx, float cy, float r, Rgb c) {
    Each(cx - r, cy - r, cx + r, cy + r, [&](float x, float y) { return Sq(x - cx) + Sq(y - cy) <= r * r; }, c);
  }
  // A segment of the given full thickness with square ends.
  void Bar(float ax, float ay, float bx, float by, float thick, Rgb c) {
    const float dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
    // A bar without length has no direction, and the division below would be by zero.
    if (len <= 0) return;
    const float ux = dx / len, uy = dy / len, h = thick / 2;
    // The search area is widened by half the thickness on each side, because the corners of a
    // slanted bar reach beyond its end points.
    Each(std::min(ax, bx) - h, std::min(ay, by) - h, std::max(ax, bx) + h, std::max(ay, by) + h,
         [&](float x, float y) {
           // Splits the offset from the start into a part along the bar and a part at right angles
           // to it.
           const float along = (x - ax) * ux + (y - ay) * uy, across = -(x - ax) * uy + (y - ay) * ux;
           return along >= 0 && along <= len && std::fabs(across) <= h;
         },
         c);
  }
  void Box(float cx, float cy, float hw, float hh, Rgb c) {
    Each(cx - hw, cy - hh, cx + hw, cy + hh, [](float, float) { return true; }, c);
  }
  bool WritePng(const std::string& path) const;
  int width() const { return w_; }
  int height() const { return h_; }
  // Neither at nor set checks its indices, so callers must stay within width and height.
  const Rgb& at(int i, int j) const { return px_[static_cast<std::size_t>(j * w_ + i)]; }
  void set(int i, int j, Rgb c) { px_[static_cast<std::size_t>(j * w_ + i)] = c; }

 private:
  static float Sq(float v) { return v * v; }
  template <class Inside>
  void Each(float x0, float y0, float x1, float y1, Inside inside, Rgb c) {
    // Clamping to the canvas clips shapes that stick out; one wholly outside leaves an empty range
    // and draws nothing.
    const int i0 = std::max(0, static_cast<int>(std::floor((x0 - minX_) * ppu_)));
    const int i1 = std::min(w_ - 1, static_cast<int>(std::ceil((x1 - minX_) * ppu_)));
    // Rows run downwards, so the upper edge y1 gives the first row.
    const int j0 = std::max(0, static_cast<int>(std::floor((maxY_ - y1) * ppu_)));
    const int j1 = std::min(h_ - 1, static_cast<int>(std::ceil((maxY_ - y0) * ppu_)));
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) {
        // Tests the pixel's centre: at 20 pixels per unit and minX -8.5, column 0 is tested at x =
        // -8.475.
        const float x = minX_ + (static_cast<float>(i) + 0.5f) / ppu_, y = maxY_ - (static_cast<float>(j) + 0.5f) / ppu_;
        if (inside(x, y)) px_[static_cast<std::size_t>(j * w_ + i)] = c;
      }
  }
  float minX_, maxY_;
  int w_, h_;
  float ppu_;
  std::vector<Rgb> px_;
};

bool Canvas::WritePng(const std::string& path) const {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(px_.size() * 3);
  for (const Rgb& c : px_) rgb.insert(rgb.end(), {c.r, c.g, c.b});
  // The qualification is needed because the member of the same name hides the free function.
  return levelgen::WritePng(path, w_, h_, rgb);
}

Rgb ToRgb(const game::ColorData& c) {
  // Clamping comes first because converting an out-of-range float to a byte is undefined. The
  // fraction is dropped: 0.5 becomes 127.
  auto u = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255); };
  return {u(c.r), u(c.g), u(c.b)};
}

}  // namespace

namespace {
// The window is 17 by 23 level units, so 20 pixels per unit gives a 340 x 460 picture. Pieces
// beyond it are clipped.
constexpr float kMinX = -8.5f, kMaxX = 8.5f, kMinY = -12.5f, kMaxY = 10.5f;

Canvas Paint(const game::ReadData& level, const std::vector<ProbeFrame>& frames, int pixelsPerUnit) {
  const float minX = kMinX, maxX = kMaxX, minY = kMinY, maxY = kMaxY;
  const float ppu = static_cast<float>(pixelsPerUnit);
  Canvas c(minX, maxY, static_cast<int>((maxX - minX) * ppu), static_cast<int>((maxY - minY) * ppu), ppu);
  const Rgb wall{92, 77, 133}, pin{204, 209, 219}, handle{245, 194, 56}, basket{242, 140, 64};
  for (const auto& s : level.Spikes)
    c.Box(s.Position.x, s.Position.y, s.Bounds.x * 0.9f, s.Bounds.y * 0.9f, {140, 148, 163});
  for (const auto& line : level.Border) {
    for (std::size_t i = 0; i + 1 < line.Points.size(); ++i)
      c.Bar(line.Points[i].x, line.Points[i].y, line.Points[i + 1].x, line.Points[i + 1].y, 1.2f, wall);
    // Discs of half the wall thickness round off the ends and fill the wedge that square-ended
    // bars leave open at a bend.
    for (const auto& p : line.Points) c.Disc(p.x, p.y, 0.6f, wall);
  }
  const float bx = level.Basket.x, by = level.Basket.y;
  // The floor and two sides share their outer edges: 1.54 + 0.21 = 1.75 across and 1.32 + 0.18 =
  // 1.5 down.
  c.Box(bx, by - 1.32f, 1.75f, 0.18f, basket);
  c.Box(bx - 1.54f, by, 0.21f, 1.5f, basket);
  c.Box(bx + 1.54f, by, 0.21f, 1.5f, basket);
  for (const auto& s : level.Sticks) {
    // A pin needs exactly two points to be drawn; the second one carries the handle.
    if (s.Points.size() != 2) continue;
    c.Bar(s.Points[0].x, s.Points[0].y, s.Points[1].x, s.Points[1].y, 0.85f, pin);
    c.Disc(s.Points[1].x, s.Points[1].y, 0.55f, handle);
  }
  // Paths go down before the bombs and balls, so the starting pieces stay visible on top.
  for (const auto& f : frames)
    for (const auto& b : f.balls) c.Disc(b.x, b.y, 0.08f, b.coloured ? Rgb{120, 220, 140} : Rgb{170, 170, 175});
  for (const auto& f : frames)
    for (const auto& b : f.bombs) c.Disc(b.x, b.y, 0.08f, {230, 60, 50});
  for (const auto& b : level.Bombs) c.Disc(b.Position.x, b.Position.y, 0.675f * b.Radius, {25, 25, 30});
  for (const auto& b : level.Balls)
    c.Disc(b.Position.x, b.Position.y, 0.9f * b.Radius, b.Enabled ? ToRgb(b.Color) : Rgb{158, 160, 168});
  return c;
}
}  // namespace

bool DrawLevel(const game::ReadData& level, const std::vector<ProbeFrame>& frames, const std::string& pngPath,
               int pixelsPerUnit) {
  return Paint(level, frames, pixelsPerUnit).WritePng(pngPath);
}

bool DrawSheet(const std::vector<game::ReadData>& levels, int columns, const std::string& pngPath, int pixelsPerUnit) {
  if (levels.empty() || columns <= 0) return false;
  const float ppu = static_cast<float>(pixelsPerUnit);
  const int w = static_cast<int>((kMaxX - kMinX) * ppu), h = static_cast<int>((kMaxY - kMinY) * ppu), gap = 6;
  // Rounds up so that a partly filled last row gets its space: 7 levels in 3 columns take (7 + 2)
  // / 3 = 3 rows.
  const int rows = (static_cast<int>(levels.size()) + columns - 1) / columns;
  // Here the canvas serves only as a pixel store filled through set, so its origin and scale do
  // not matter. Its background colour shows in the gaps and in unused cells.
  Canvas sheet(0, 0, columns * (w + gap), rows * (h + gap), 1);
  for (std::size_t k = 0; k < levels.size(); ++k) {
    const Canvas one = Paint(levels[k], {}, pixelsPerUnit);
    const int ox = static_cast<int>(k % static_cast<std::size_t>(columns)) * (w + gap);
    const int oy = static_cast<int>(k / static_cast<std::size_t>(columns)) * (h + gap);
    for (int j = 0; j < one.height(); ++j)
      for (int i = 0; i < one.width(); ++i) sheet.set(ox + i, oy + j, one.at(i, j));
  }
  return sheet.WritePng(pngPath);
}

}  // namespace levelgen
