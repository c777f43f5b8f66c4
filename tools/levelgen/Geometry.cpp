/*
 * Turns a draft into oriented boxes for walls, pins, spikes and basket, then tests the balls and
 * bombs, as circles, against them. CheckDraft drives it: it takes the frame from the first wall,
 * checks that points lie inside and segments can be built, and only then builds the boxes and
 * measures overlaps with DistanceToBox. The first problem found ends the check, so the order of
 * the tests decides which message the caller sees.
 */
#include "Geometry.h"

#include <algorithm>
#include <cmath>

namespace levelgen {

// Projects p onto the box's own axes, then measures how far it sticks out past each half size.
// With half sizes 2 and 0.5, a point 5 along and 4.5 across exceeds them by 3 and 4, so the
// distance is 5. The axis must have unit length or the projections scale wrongly.
float DistanceToBox(V2 p, const Box& b) {
  const V2 d = p - b.centre;
  const float along = d.x * b.axis.x + d.y * b.axis.y;
  const float across = -d.x * b.axis.y + d.y * b.axis.x;
  const float ex = std::max(0.0f, std::fabs(along) - b.halfLength);
  const float ey = std::max(0.0f, std::fabs(across) - b.halfThick);
  return std::hypot(ex, ey);
}

namespace {

Box SegmentBox(V2 a, V2 b, float halfThick) {
  // Coinciding ends have no direction, so the x axis stands in and the division by zero is
  // avoided.
  const float len = Distance(a, b);
  const V2 axis = len > 0 ? (b - a) * (1 / len) : V2{1, 0};
  return {(a + b) * 0.5f, axis, len / 2, halfThick};
}

// Construction builds a segment only when it is clearly horizontal, vertical or slanted.
bool Buildable(V2 a, V2 b) {
  // The comparisons with 0 are exact: a level or upright segment must be longer than 1, while a
  // slanted one passes at whatever length.
  const float dx = a.x - b.x, dy = a.y - b.y;
  return (std::fabs(dx) > 1 && dy == 0) || (dx == 0 && std::fabs(dy) > 1) || (dx != 0 && dy != 0);
}

// The frame's box, from its polyline (walls[0]) as construction finds it.
struct FrameBox {
  float left = -kFrameX, right = kFrameX, bottom = kFrameBottom, top = kFrameTop;
  bool In(V2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
  bool Inner(V2 p, float r) const {
    // The left, right and top limits give up half a wall's thickness, with 0.001 of slack for
    // rounding; the bottom limit does neither.
    return p.x - r >= left + kWallHalf - 1e-3f && p.x + r <= right - kWallHalf + 1e-3f &&
           p.y + r <= top - kWallHalf + 1e-3f && p.y - r >= bottom;
  }
};

FrameBox BoxOf(const std::vector<V2>& frame) {
  // Starts inside out so the first point sets all four sides. An empty frame stays inverted and
  // contains no point.
  FrameBox b{1e9f, -1e9f, 1e9f, -1e9f};
  for (V2 p : frame) {
    b.left = std::min(b.left, p.x);
    b.right = std::max(b.right, p.x);
    b.bottom = std::min(b.bottom, p.y);
    b.top = std::max(b.top, p.y);
  }
  return b;
}

std::string Where(V2 p) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y));
  return buf;
}

}  // namespace

std::vector<Box> WallBoxes(const Draft& d) {
  std::vector<Box> out;
  for (const auto& line : d.walls) {
    // Joints are added for every point, even where the segment beside it is skipped as
    // unbuildable.
    for (V2 p : line) out.push_back({p, {1, 0}, kWallHalf, kWallHalf});
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
      if (Buildable(line[i], line[i + 1])) out.push_back(SegmentBox(line[i], line[i + 1], kWallHalf));
  }
  return out;
}

std::vector<Box> PinBoxes(const Draft& d) {
  std::vector<Box> out;
  for (const auto& p : d.pins) out.push_back(SegmentBox(p.tip, p.handle, kPinHalf));
  return out;
}

std::vector<Box> SpikeBoxes(const Draft& d) {
  std::vector<Box> out;
  for (const auto& s : d.spikes) out.push_back({s.pos, {1, 0}, 0.9f * s.bounds.x, 0.9f * s.bounds.y});
  return out;
}

std::vector<Box> BasketBoxes(V2 b) {
  // A floor and two sides, leaving the top open for balls to enter.
  return {{{b.x, b.y - 1.32f}, {1, 0}, kBasketHalfWidth, 0.18f},
          {{b.x - 1.54f, b.y}, {1, 0}, 0.21f, kBasketHalfHeight},
          {{b.x + 1.54f, b.y}, {1, 0}, 0.21f, kBasketHalfHeight}};
}

std::string CheckDraft(const Draft& d, float tol) {
  if (!d.broken.empty()) return d.broken;
  if (d.walls.empty()) return "no walls";
  // Needs the check for no walls above, since front() on an empty list is undefined.
  const FrameBox box = BoxOf(d.walls.front());
  const auto InFrame = [&box](V2 p) { return box.In(p); };
  const auto InInner = [&box](V2 p, float r) { return box.Inner(p, r); };
  for (const auto& line : d.walls) {
    if (line.empty()) return "an empty wall";
    for (V2 p : line)
      if (!InFrame(p)) return "wall point outside the frame at " + Where(p);
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
      if (!Buildable(line[i], line[i + 1])) return "wall segment too short to build at " + Where(line[i]);
  }
  for (const auto& p : d.pins) {
    if (!InFrame(p.tip) || !InFrame(p.handle)) return "pin outside the frame at " + Where(p.tip);
    if (!Buildable(p.tip, p.handle)) return "pin too short at " + Where(p.tip);
  }
  const V2 b = d.basket;
  if (b.x - kBasketHalfWidth < box.left + kWallHalf || b.x + kBasketHalfWidth > box.right - kWallHalf ||
      b.y - kBasketHalfHeight < box.bottom || b.y + kBasketHalfHeight > box.top - kWallHalf)
    return "basket outside the frame";

  const auto walls = WallBoxes(d), pins = PinBoxes(d), spikes = SpikeBoxes(d), basket = BasketBoxes(d.basket);
  auto hits = [&](V2 c, float r, const std::vector<Box>& boxes) {
    // Touching within tol is allowed: with r 0.5 and tol 0.02, a distance of 0.49 passes and 0.47
    // is a hit.
    return std::any_of(boxes.begin(), boxes.end(), [&](const Box& x) { return DistanceToBox(c, x) < r - tol; });
  };
  struct Body {
    V2 c;
    float r;
    const char* what;
  };
  std::vector<Body> bodies;
  for (const auto& ball : d.balls) bodies.push_back({ball.pos, kBallBody * ball.radius, "ball"});
  for (const auto& bomb : d.bombs) bodies.push_back({bomb.pos, kBombBody * bomb.radius, "bomb"});
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const Body& x = bodies[i];
    if (!InInner(x.c, x.r)) return std::string(x.what) + " outside the frame at " + Where(x.c);
    if (hits(x.c, x.r, walls)) return std::string(x.what) + " in a wall at " + Where(x.c);
    if (hits(x.c, x.r, pins)) return std::string(x.what) + " in a pin at " + Where(x.c);
    if (hits(x.c, x.r, spikes)) return std::string(x.what) + " in spikes at " + Where(x.c);
    if (hits(x.c, x.r, basket)) return std::string(x.what) + " in the basket at " + Where(x.c);
    // Starting after i compares each pair once and never a body with itself.
    for (std::size_t j = i + 1; j < bodies.size(); ++j)
      if (Distance(x.c, bodies[j].c) < x.r + bodies[j].r - tol)
        return std::string(x.what) + " overlaps a " + bodies[j].what + " at " + Where(x.c);
  }
  return "";
}

}  // namespace levelgen
