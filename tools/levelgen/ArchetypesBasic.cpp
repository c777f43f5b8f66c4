// Archetypes with coloured balls only: a chamber over the funnel, several
// chambers, and ramps held by gates.
#include <cmath>

#include "ArchetypeKit.h"

namespace levelgen {

using namespace kit;

namespace {

FunnelShape RandomFunnel(Rng& rng, const Frame& frame) {
  FunnelShape f;
  f.leftTop = FunnelTopNear(rng, frame, -0.7f, 0.9f);
  f.rightTop = rng.Chance(0.5f) ? f.leftTop : FunnelTopNear(rng, frame, -0.7f, 0.9f);
  return f;
}

// Balls on a ramp resting against a gate, in rows parallel to the slope that
// are a full ball apart (they settle into the hollows).
// `face` is the x of the gate's face.
void PackOnRamp(Draft& d, V2 low, V2 high, float face, int count, float radius,
                const std::vector<int>& colours) {
  const float b = Body(radius), step = 2 * b + 0.04f;
  const V2 up = (high - low) * (1 / Distance(high, low));
  const V2 normal = up.x > 0 ? V2{-up.y, up.x} : V2{up.y, -up.x};  // the side facing up
  const float c = std::fabs(up.x), sn = std::fabs(up.y);
  const float slope = (high.y - low.y) / (high.x - low.x);
  // The gate's face meets the ramp's top surface here.
  const V2 foot{face, low.y + (face - low.x) * slope + kWallHalf / c};
  // As many per row as fit between the gate and the frame's inner face.
  const float room = (std::fabs(high.x - face) - kWallHalf) / c - 2 * b;
  const int fit = std::max(1, static_cast<int>(room / step));
  const int perRow = std::min(fit, std::max(2, (count + 1) / 2 + 1));
  int placed = 0;
  for (int row = 0; placed < count; ++row) {
    const float v = b + 0.02f + row * (2 * b + 0.03f);
    const float u0 = (b + 0.04f + v * sn) / c;
    for (int i = 0; i < perRow && placed < count; ++i, ++placed) {
      const V2 p = foot + up * (u0 + i * step) + normal * v;
      d.balls.push_back({p, radius, colours[static_cast<std::size_t>(placed) % colours.size()], false});
    }
  }
}

Draft Drop(Rng& rng, const LevelPlan& s) {
  Draft d;
  d.archetype = "drop";
  const Frame& fr = s.frame;
  AddFrame(d, fr);
  AddFunnel(d, RandomFunnel(rng, fr));
  const auto colours = PickColours(rng, s.colours);
  const int count = CountFor(rng, s, 4, BasketCapacity(s.radius));
  const int perRow = rng.Int(3, 5);
  const float width = BinWidthFor(perRow, s.radius, rng.Uniform(0.05f, 0.3f));
  const float cx = Snap(rng.Uniform(-fr.innerX() + width / 2 + 1.5f, fr.innerX() - width / 2 - 1.5f));
  const float pile = PileHeight(width - 2 * kWallHalf, count, s.radius);
  // Under a low ceiling the chamber keeps to the room there is.
  const float highest = fr.innerTop() - 0.4f - 0.8f - pile - kPinHalf;
  const float floor = Snap(rng.Uniform(fr.lift() + 0.5f, std::max(fr.lift() + 0.5f, std::min(fr.lift() + 4.0f, highest))));
  const float top = Snap(std::min(PinTop(floor) + pile + rng.Uniform(0.8f, 2.0f), fr.innerTop() - 0.4f));
  if (top < PinTop(floor) + pile + 0.6f) return Broken(d, "the chamber does not fit under the ceiling");
  const int side = cx > 0.5f ? -1 : cx < -0.5f ? 1 : (rng.Chance(0.5f) ? 1 : -1);
  const Bin bin = AddBin(d, Snap(cx - width / 2), Snap(cx + width / 2), floor, top, side);
  FillBin(d, bin, count, s.radius, colours, false);
  d.intended = {bin.pin};
  return d;
}

// Two or three chambers side by side at their own heights.
Draft Twin(Rng& rng, const LevelPlan& s) {
  Draft d;
  d.archetype = "twin";
  const Frame& fr = s.frame;
  AddFrame(d, fr);
  AddFunnel(d, RandomFunnel(rng, fr));
  const auto colours = PickColours(rng, s.colours);
  const int bins = s.difficulty > 0.2f && fr.halfWidth > 6 && rng.Chance(0.4f) ? 3 : 2;
  const int total = CountFor(rng, s, 2 * bins, BasketCapacity(s.radius));
  const float span = 2 * fr.innerX() / bins;
  int left = total;
  for (int i = 0; i < bins; ++i) {
    const int count = i == bins - 1 ? left : std::max(2, total / bins + rng.Int(-1, 1));
    left -= count;
    const int perRow = bins == 3 ? 2 : rng.Int(2, 3);
    const float width = BinWidthFor(perRow, s.radius, rng.Uniform(0.05f, 0.25f));
    const float cx = Snap(-fr.innerX() + span * (i + 0.5f) + rng.Uniform(-0.3f, 0.3f));
    const float pile = PileHeight(width - 2 * kWallHalf, count, s.radius);
    const float highest = fr.innerTop() - 0.4f - 0.7f - pile - kPinHalf;
    const float floor = Snap(rng.Uniform(fr.lift(), std::max(fr.lift(), std::min(fr.lift() + 4.5f, highest))));
    const float top = Snap(std::min(PinTop(floor) + pile + rng.Uniform(0.7f, 1.5f), fr.innerTop() - 0.4f));
    if (top < PinTop(floor) + pile + 0.5f) return Broken(d, "a chamber does not fit under the ceiling");
    const int side = cx < 0 ? -1 : 1;
    const float reach = std::min(1.2f, fr.halfWidth - (std::fabs(cx) + width / 2) - 0.1f);
    const Bin bin = AddBin(d, Snap(cx - width / 2), Snap(cx + width / 2), floor, top, side, std::max(reach, 0.6f));
    FillBin(d, bin, count, s.radius, {colours[static_cast<std::size_t>(i) % colours.size()]}, false);
    d.intended.push_back(bin.pin);
  }
  return d;
}

// Ramps from the side walls down towards the middle, each held by a vertical gate.
Draft Gates(Rng& rng, const LevelPlan& s) {
  Draft d;
  d.archetype = "gates";
  AddFrame(d);
  d.basket = {0, -8.5f};
  FunnelShape f;
  f.leftTop = f.rightTop = Snap(rng.Uniform(-4.0f, -2.8f));
  AddFunnel(d, f);
  const auto colours = PickColours(rng, s.colours);
  const bool both = s.number > 3 || rng.Chance(0.5f);
  const int sides = both ? 2 : 1;
  const int total = CountFor(rng, s, 3 * sides, std::min(BasketCapacity(s.radius), 5 * sides));
  const float y0 = Snap(rng.Uniform(3.0f, 6.5f));
  const float drop = Snap(rng.Uniform(1.2f, 2.2f));
  const float xe = Snap(rng.Uniform(1.7f, 2.6f));
  const int first = rng.Chance(0.5f) ? -1 : 1;
  for (int k = 0; k < sides; ++k) {
    const int side = k == 0 ? first : -first;
    const V2 high{side * kFrameX, y0}, low{side * xe, y0 - drop};
    d.Wall({high, low});
    const V2 dirUp = (high - low) * (1 / Distance(high, low));
    const float cosT = std::fabs(dirUp.x);
    // The gate stands a little up the ramp from its end, its foot sunk in the ramp.
    const float gx = Snap(side * (xe + 1.2f));
    const float t = (gx - low.x) / (high.x - low.x);
    const float surface = low.y + t * (high.y - low.y) + kWallHalf / cosT;
    const int count = k == sides - 1 ? total - (total / sides) * (sides - 1) : total / sides;
    const float gateTop = surface + 2 * Body(s.radius) * 2.2f + 0.8f;
    const int pin = d.Pin({gx, Snap(surface - 0.3f)}, {gx, Snap(gateTop)});
    PackOnRamp(d, low, high, gx + side * kPinHalf, count, s.radius,
               {colours[static_cast<std::size_t>(k) % colours.size()]});
    d.intended.push_back(pin);
  }
  return d;
}

// Ramps with gates that drain into a cup over the funnel: grey balls on one
// ramp, coloured on the other. Both gates before the cup, so they meet in it.
Draft Mixer(Rng& rng, const LevelPlan& s) {
  Draft d;
  d.archetype = "mixer";
  AddFrame(d);
  // The basket off to one side, so the cup empties onto a slope and not onto the neck's top.
  d.basket = {Snap((rng.Chance(0.5f) ? 1 : -1) * rng.Uniform(3.2f, 3.8f)), -8.5f};
  FunnelShape f;
  f.leftTop = Snap(rng.Uniform(-4.2f, -3.2f));
  f.rightTop = Snap(rng.Uniform(-4.2f, -3.2f));
  AddFunnel(d, f);
  const auto colours = PickColours(rng, s.colours);
  const int cap = BasketCapacity(s.radius);
  const int greys = std::clamp(rng.Int(2, 4), 2, cap - 2);
  const int coloured = std::clamp(rng.Int(2, 3), 1, cap - greys);
  const int perRow = rng.Int(3, 4);
  const float width = BinWidthFor(perRow, s.radius, rng.Uniform(0.1f, 0.3f));
  const float cx = Snap(rng.Uniform(-0.6f, 0.6f));
  const float xl = Snap(cx - width / 2), xr = Snap(cx + width / 2);
  const float floor = Snap(rng.Uniform(-1.0f, 0.5f));
  const float pile = PileHeight(width - 2 * kWallHalf, greys + coloured, s.radius);
  const float cupTop = Snap(PinTop(floor) + pile + rng.Uniform(0.3f, 0.8f));
  const Bin cup = AddBin(d, xl, xr, floor, cupTop, rng.Chance(0.5f) ? 1 : -1);
  const int greySide = rng.Chance(0.5f) ? -1 : 1;
  std::vector<int> gates(2);
  for (int side : {-1, 1}) {
    const float y0 = Snap(cupTop + rng.Uniform(2.2f, 3.6f));
    const V2 high{side * kFrameX, y0}, low{side > 0 ? xr : xl, cupTop};
    d.Wall({high, low});
    const float slope = (high.y - low.y) / (high.x - low.x);
    const float cosT = 1 / std::sqrt(1 + slope * slope);
    const float gx = Snap(low.x + side * rng.Uniform(1.3f, 1.8f));
    const float surface = low.y + (gx - low.x) * slope + kWallHalf / cosT;
    const bool grey = side == greySide;
    const int count = grey ? greys : coloured;
    const float gateTop = surface + 2 * Body(s.radius) * 2.2f + 0.8f;
    const int pin = d.Pin({gx, Snap(surface - 0.3f)}, {gx, Snap(gateTop)});
    const std::size_t first = d.balls.size();
    PackOnRamp(d, low, high, gx + side * kPinHalf, count, s.radius, colours);
    for (std::size_t i = first; i < d.balls.size(); ++i) d.balls[i].grey = grey;
    gates[grey ? 1 : 0] = pin;
  }
  d.intended = {gates[0], gates[1], cup.pin};
  d.traps = {{cup.pin, gates[0], gates[1]}, {gates[1], cup.pin, gates[0]}};
  return d;
}

}  // namespace

void RegisterBasicArchetypes(std::vector<Archetype>& out) {
  out.push_back({"mixer", Shifted(Mixer)});
  out.push_back({"drop", Drop});
  out.push_back({"twin", Twin});
  out.push_back({"gates", Shifted(Gates)});
}

}  // namespace levelgen
