/*
 * Holds the geometry helpers of a draft and turns a finished draft into a level record. ToRecord
 * numbers the pins from the winning order, writes the pieces with tidied positions, and adds one
 * hint step per pulled pin under that pin's id.
 */
#include "Draft.h"

#include <algorithm>
#include <cmath>

#include "game/play/BallColours.h"

namespace levelgen {

float Length(V2 v) { return std::hypot(v.x, v.y); }
float Distance(V2 a, V2 b) { return Length(a - b); }

void Draft::Mirror() {
  auto flip = [](V2& p) { p.x = -p.x; };
  for (auto& w : walls)
    for (auto& p : w) flip(p);
  for (auto& p : pins) {
    flip(p.tip);
    flip(p.handle);
  }
  for (auto& b : balls) flip(b.pos);
  for (auto& b : bombs) flip(b.pos);
  for (auto& s : spikes) flip(s.pos);
  // The basket's place is held twice, here and in the frame, and both must flip together.
  flip(basket);
  frame.basketX = -frame.basketX;
}

const std::vector<game::ColorData>& Palette() {
  // The game's ball colours, in their table's order (each has its symbol there).
  static const std::vector<game::ColorData> colours = [] {
    std::vector<game::ColorData> out;
    for (const game::BallColour& b : game::kBallColours) out.push_back({b.color.r, b.color.g, b.color.b, b.color.a});
    return out;
  }();
  return colours;
}

namespace {
game::LVec3 L3(V2 p) { return {p.x, p.y, 0}; }

// Rounds to 1/1000 so the files read well; exact zero stays zero, so a
// horizontal or vertical segment stays one after rounding.
float Tidy(float v) {
  const float r = std::round(v * 1000.0f) / 1000.0f;
  // Also turns negative zero into plain zero: -0.0002 rounds to -0.
  return r == 0 ? 0.0f : r;
}
V2 Tidy(V2 p) { return {Tidy(p.x), Tidy(p.y)}; }
}  // namespace

game::ReadData ToRecord(const Draft& d, const std::vector<int>& order, int challengeMoves) {
  game::ReadData r;
  for (std::size_t i = 0; i < d.walls.size(); ++i) {
    game::point line;
    for (V2 p : d.walls[i]) line.Points.push_back(L3(Tidy(p)));
    line.Id = static_cast<int>(i);
    r.Border.push_back(std::move(line));
  }
  // Zero means no id yet. With three pins and order {2, 0} the ids become {2, 3, 1}, and the
  // sticks are written as pins 2, 0, 1. The order must name a pin at most once: a repeat uses up
  // an id and pushes the last one past the end of byId.
  std::vector<int> ids(d.pins.size(), 0);
  int next = 1;
  for (int k : order) ids[static_cast<std::size_t>(k)] = next++;
  for (std::size_t i = 0; i < d.pins.size(); ++i)
    if (ids[i] == 0) ids[i] = next++;
  std::vector<std::size_t> byId(d.pins.size());
  for (std::size_t i = 0; i < byId.size(); ++i) byId[static_cast<std::size_t>(ids[i] - 1)] = i;
  for (std::size_t i : byId) {
    const PinDraft& p = d.pins[i];
    r.Sticks.push_back({.Points = {L3(Tidy(p.tip)), L3(Tidy(p.handle))}, .Id = ids[i]});
  }
  for (const BallDraft& b : d.balls) {
    game::ColorData c = Palette()[static_cast<std::size_t>(b.colour) % Palette().size()];
    r.Balls.push_back({.Position = L3(Tidy(b.pos)), .Radius = b.radius, .Color = c, .Enabled = !b.grey});
  }
  for (const BombDraft& b : d.bombs) r.Bombs.push_back({.Position = L3(Tidy(b.pos)), .Radius = b.radius});
  for (const SpikeDraft& s : d.spikes)
    r.Spikes.push_back({.Position = L3(Tidy(s.pos)), .Bounds = {s.bounds.x, s.bounds.y, s.bounds.x}});
  r.Basket = {Tidy(d.basket.x), Tidy(d.basket.y)};
  r.Finish.Position = L3(Tidy(d.basket));
  for (int k : order) {
    const PinDraft& p = d.pins[static_cast<std::size_t>(k)];
    // The floor on the length avoids a division by zero when tip and handle coincide.
    const V2 dir = (p.handle - p.tip) * (1.0f / std::max(Length(p.handle - p.tip), 1e-6f));
    const V2 start = (p.tip + p.handle) * 0.5f;
    // The step runs one unit past the handle but is at most 3 long: a pin of length 3 gets 2.5,
    // and one of length 6 gets 3, ending right at its handle.
    const V2 end = start + dir * std::min(3.0f, Distance(start, p.handle) + 1.0f);
    r.TutorialData.push_back({.Points = {L3(Tidy(start)), L3(Tidy(end))}, .Id = ids[static_cast<std::size_t>(k)]});
  }
  if (challengeMoves > 0) r.ChallengeOption = {.ChallengeType = 0, .Value = challengeMoves};
  return r;
}

}  // namespace levelgen
