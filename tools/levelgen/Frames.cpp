#include "Frames.h"

#include <algorithm>
#include <cmath>

#include "Draft.h"

namespace levelgen {

float Frame::innerX() const { return halfWidth - kWallHalf; }
float Frame::innerTop() const { return top - kWallHalf; }

const std::vector<FrameKind>& FrameKinds() {
  static const std::vector<FrameKind> all{FrameKind::Classic, FrameKind::Deep,  FrameKind::Raised, FrameKind::Side,
                                          FrameKind::Corner,  FrameKind::Tower, FrameKind::Room};
  return all;
}

const char* FrameName(FrameKind kind) {
  switch (kind) {
    case FrameKind::Classic:
      return "classic";
    case FrameKind::Deep:
      return "deep";
    case FrameKind::Raised:
      return "raised";
    case FrameKind::Side:
      return "side";
    case FrameKind::Corner:
      return "corner";
    case FrameKind::Tower:
      return "tower";
    case FrameKind::Room:
      return "room";
  }
  return "classic";
}

namespace {
float Snap(float v) { return std::round(v * 20.0f) / 20.0f; }
}  // namespace

// Basket places are chosen so that, once construction centres the frame's box
// and fits it to the play area, the kinds' baskets fall in different basket
// cells of `levels validate`: columns 3.2 world units wide about the middle,
// rows 3.14 tall from y 10 down. In the classic frame a basket below -9.0 is
// in the bottom row, one from -9.0 to -6.0 in the row over it (the classic
// place), and one above -6.0 a row higher again.
Frame MakeFrame(FrameKind kind, int side, float t) {
  Frame f;
  f.kind = kind;
  t = std::clamp(t, 0.0f, 1.0f);
  const float s = side < 0 ? -1.0f : 1.0f;
  switch (kind) {
    case FrameKind::Classic:
      // Three in five in the middle column, the rest one out.
      f.basketX = s * 2.4f * t;
      break;
    case FrameKind::Deep:
      // The basket's floor 0.1 past the frame's usual foot: the whole frame sits
      // 0.2 lower, so it is still 21 tall and the scale stays.
      f.top = 9.8f;
      f.bottom = -11.2f;
      f.basketY = -9.65f;
      f.basketX = s * 2.6f * t;
      break;
    case FrameKind::Raised:
      f.basketY = -5.5f + 0.4f * t;
      f.basketX = s * 0.8f * t;
      break;
    case FrameKind::Side:
      f.basketX = s * (3.0f + 0.8f * t);
      break;
    case FrameKind::Corner:
      f.top = 9.8f;
      f.bottom = -11.2f;
      f.basketY = -9.65f;
      f.basketX = s * (f.innerX() - kBasketHalfWidth - 0.15f);
      break;
    case FrameKind::Tower:
      f.halfWidth = 5.5f;
      f.basketY = -9.4f;
      f.basketX = s * (1.8f + 0.6f * t);
      break;
    case FrameKind::Room:
      // The ceiling 4 lower: the fitted level stands lower on screen. The
      // basket in a far corner, clear of the tower's and side's cells.
      f.top = 6.0f;
      f.basketY = -9.2f;
      f.basketX = s * (4.6f + 0.5f * t);
      break;
  }
  f.basketX = Snap(f.basketX);
  f.basketY = Snap(f.basketY);
  return f;
}

void AddFrame(Draft& d, const Frame& f) {
  d.frame = f;
  d.basket = {f.basketX, f.basketY};
  d.Wall({{-f.halfWidth, f.bottom}, {-f.halfWidth, f.top}, {f.halfWidth, f.top}, {f.halfWidth, f.bottom}});
}

void PlaceInFrame(Draft& d, const Frame& f) {
  if (d.walls.empty()) return;
  const float dy = Snap(f.lift() - d.frame.lift());
  auto move = [dy](V2& p) { p.y += dy; };
  for (std::size_t i = 1; i < d.walls.size(); ++i)
    for (V2& p : d.walls[i]) move(p);
  for (auto& p : d.pins) {
    move(p.tip);
    move(p.handle);
  }
  for (auto& b : d.balls) move(b.pos);
  for (auto& b : d.bombs) move(b.pos);
  for (auto& s : d.spikes) move(s.pos);
  move(d.basket);
  // The walls that ran to the old frame's sides now end at the new one's.
  const float oldX = d.frame.halfWidth;
  for (std::size_t i = 1; i < d.walls.size(); ++i)
    for (V2& p : d.walls[i])
      if (std::fabs(std::fabs(p.x) - oldX) < 1e-4f) p.x = p.x < 0 ? -f.halfWidth : f.halfWidth;
  Frame placed = f;
  placed.basketX = d.basket.x;
  placed.basketY = d.basket.y;
  d.frame = placed;
  d.walls[0] = {{-f.halfWidth, f.bottom}, {-f.halfWidth, f.top}, {f.halfWidth, f.top}, {f.halfWidth, f.bottom}};
  // What stood under the old ceiling must stand under the new one.
  float highest = -1e9f;
  for (std::size_t i = 1; i < d.walls.size(); ++i)
    for (V2 p : d.walls[i]) highest = std::max(highest, p.y);
  for (const auto& p : d.pins) highest = std::max({highest, p.tip.y, p.handle.y});
  for (const auto& b : d.balls) highest = std::max(highest, b.pos.y + kBallBody * b.radius);
  for (const auto& b : d.bombs) highest = std::max(highest, b.pos.y + kBombBody * b.radius);
  if (highest > f.innerTop() - 0.3f && d.broken.empty()) d.broken = "the design does not fit under the frame's ceiling";
}

}  // namespace levelgen
