// Archetypes with one hazard each: grey balls that must meet coloured ones,
// a bomb that must leave through a chute, and pins that would send the balls
// out of the level.
#include <cmath>

#include "ArchetypeKit.h"

namespace levelgen {

using namespace kit;

namespace {

// Height of the top surface of a slanted pin (tip a, handle b) at x.
float PinSurface(V2 a, V2 b, float x) {
  const float slope = (b.y - a.y) / (b.x - a.x);
  return a.y + (x - a.x) * slope + kPinHalf * std::sqrt(1 + slope * slope);
}

// A shaft crossed by two pins: coloured balls on the upper one, grey balls on
// the lower. Pull the upper first so the colours reach the greys.
Draft GreyShaft(Rng& rng, const LevelPlan& s) {
  Draft d;
  d.archetype = "grey-shaft";
  const Frame& fr = s.frame;
  AddFrame(d, fr);
  FunnelShape f;
  f.leftTop = FunnelTopNear(rng, fr, -0.5f, 0.7f);
  f.rightTop = FunnelTopNear(rng, fr, -0.5f, 0.7f);
  AddFunnel(d, f);
  const auto colours = PickColours(rng, s.colours);
  const int cap = BasketCapacity(s.radius);
  const int greys = std::min(cap - 1, rng.Int(2, 3 + static_cast<int>(3 * s.difficulty)));
  const int coloured = std::clamp(rng.Int(1, 3), 1, cap - greys);
  const int perRow = rng.Int(3, 4);
  const float width = BinWidthFor(perRow, s.radius, rng.Uniform(0.05f, 0.25f));
  const float reachX = std::min(2.5f, fr.innerX() - width / 2 - 1.5f);
  const float cx = Snap(rng.Uniform(-reachX, reachX));
  const float xl = Snap(cx - width / 2), xr = Snap(cx + width / 2);
  const float inner = xr - xl - 2 * kWallHalf;
  const float yg = Snap(fr.lift() + rng.Uniform(-1.0f, 1.5f));
  const float yc = Snap(PinTop(yg) + PileHeight(inner, greys, s.radius) + kPinHalf + rng.Uniform(0.6f, 1.8f));
  const float top = Snap(std::min(PinTop(yc) + PileHeight(inner, coloured, s.radius) + rng.Uniform(0.8f, 1.6f),
                                  fr.innerTop() - 0.4f));
  if (top < PinTop(yc) + PileHeight(inner, coloured, s.radius) + 0.6f)
    return Broken(d, "the shaft does not fit under the ceiling");
  AddShaft(d, xl, xr, top, yg);
  const int sideG = rng.Chance(0.5f) ? 1 : -1;
  const int sideC = rng.Chance(0.7f) ? sideG : -sideG;
  const int pg = AddFloorPin(d, xl, xr, yg, sideG, 1.2f);
  const int pc = AddFloorPin(d, xl, xr, yc, sideC, 1.2f);
  PackBalls(d, {xl + kWallHalf, xr - kWallHalf, PinTop(yg), greys, s.radius, colours, true});
  PackBalls(d, {xl + kWallHalf, xr - kWallHalf, PinTop(yc), coloured, s.radius, colours, false});
  d.intended = {pc, pg};
  d.traps = {{pg, pc}, {pg}};
  return d;
}

// A bomb at the low end of a slanted pin, over a chute; balls above the pin.
// Pull the bomb's pin first (it falls out of the level), then the balls'.
Draft BombRamp(Rng& rng, const LevelPlan& s) {
  Draft d;
  d.archetype = "bomb-ramp";
  AddFrame(d);
  d.basket = {Snap(rng.Uniform(0.0f, 1.5f)), -8.5f};
  FunnelShape f;
  f.leftChute = 1.9f;
  f.leftTop = Snap(rng.Uniform(-3.6f, -2.6f));
  f.rightTop = Snap(rng.Uniform(-4.0f, -2.8f));
  AddFunnel(d, f);
  const auto colours = PickColours(rng, s.colours);
  const int count = CountFor(rng, s, 3, BasketCapacity(s.radius));
  const int perRow = rng.Int(3, 4);
  const float width = BinWidthFor(perRow, s.radius, rng.Uniform(0.05f, 0.25f));
  const float xl = Snap(rng.Uniform(-4.0f, -2.8f)), xr = Snap(xl + width);
  const float slope = rng.Uniform(0.18f, 0.32f);
  const float yb = Snap(f.leftTop + rng.Uniform(2.8f, 4.0f));
  const V2 tip{-kFrameX, yb};
  const float hx = Snap(std::min(xr + 1.0f, kInnerX - 0.5f));
  const V2 handle{hx, Snap(yb + slope * (hx + kFrameX))};
  const int pb = d.Pin(tip, handle);
  const float bombR = 1.0f, bombBody = kBombBody * bombR;
  const float bx = -kInnerX + bombBody + 0.02f;
  d.bombs.push_back({{bx, PinSurface(tip, handle, bx + bombBody * 0.5f) + bombBody + 0.02f}, bombR});
  const float floor = Snap(PinSurface(tip, handle, xr) + rng.Uniform(1.4f, 2.4f));
  const float pile = PileHeight(xr - xl - 2 * kWallHalf, count, s.radius);
  const float top = Snap(PinTop(floor) + pile + rng.Uniform(0.6f, 1.4f));
  const Bin bin = AddBin(d, xl, xr, floor, std::min(top, kInnerTop - 0.5f), 1, std::min(1.2f, kFrameX - xr - 0.2f));
  FillBin(d, bin, count, s.radius, colours, false);
  d.intended = {pb, bin.pin};
  d.traps = {{bin.pin, pb}, {bin.pin}};
  if (rng.Chance(0.5f)) d.Mirror();
  return d;
}

// A slanted pin under the balls that would roll them into a chute: pull it first.
Draft Deflector(Rng& rng, const LevelPlan& s) {
  Draft d;
  d.archetype = "deflector";
  AddFrame(d);
  d.basket = {Snap(rng.Uniform(0.0f, 1.5f)), -8.5f};
  FunnelShape f;
  f.leftChute = 1.9f;
  f.leftTop = Snap(rng.Uniform(-3.8f, -2.8f));
  f.rightTop = Snap(rng.Uniform(-4.0f, -2.8f));
  AddFunnel(d, f);
  const auto colours = PickColours(rng, s.colours);
  const int count = CountFor(rng, s, 3, BasketCapacity(s.radius));
  const int perRow = rng.Int(3, 4);
  const float width = BinWidthFor(perRow, s.radius, rng.Uniform(0.05f, 0.25f));
  const float xl = Snap(rng.Uniform(-3.2f, -1.5f)), xr = Snap(xl + width);
  const float slope = rng.Uniform(0.25f, 0.4f);
  const float lowX = -5.4f, lowY = Snap(f.leftTop + rng.Uniform(2.2f, 3.2f));
  const float hx = Snap(std::min(xr + 1.0f, kInnerX - 0.5f));
  const V2 low{lowX, lowY}, high{hx, Snap(lowY + slope * (hx - lowX))};
  const int pd = d.Pin(low, high);
  const float floor = Snap(PinSurface(low, high, xr) + rng.Uniform(1.2f, 2.2f));
  const float pile = PileHeight(xr - xl - 2 * kWallHalf, count, s.radius);
  const float top = Snap(PinTop(floor) + pile + rng.Uniform(0.6f, 1.4f));
  const Bin bin = AddBin(d, xl, xr, floor, std::min(top, kInnerTop - 0.5f), rng.Chance(0.5f) ? 1 : -1);
  FillBin(d, bin, count, s.radius, colours, false);
  d.intended = {pd, bin.pin};
  d.traps = {{bin.pin, pd}, {bin.pin}};
  if (rng.Chance(0.5f)) d.Mirror();
  return d;
}

// Part of the funnel is a pin over a chute: leave it in, or the balls leave the level.
Draft Trapdoor(Rng& rng, const LevelPlan& s) {
  Draft d;
  d.archetype = "trapdoor";
  AddFrame(d);
  d.basket = {Snap(rng.Uniform(0.0f, 1.0f)), -8.5f};
  const auto colours = PickColours(rng, s.colours);
  // Left side: a slanted pin from the frame down to where the funnel wall starts.
  const float chute = 2.2f;
  const float neckX = d.basket.x - kNeckHalf, neckTop = d.basket.y + 3.6f;
  const float startX = -kInnerX + chute + kWallHalf;
  const float topY = Snap(rng.Uniform(-2.6f, -1.6f));
  const float slope = (neckTop - topY) / (neckX + kFrameX);  // falls to the right
  const float startY = topY + slope * (startX + kFrameX);
  // The pin's top surface continues the wall's: the wall sits lower by the difference in thickness.
  const float cosT = 1 / std::sqrt(1 + slope * slope);
  const float drop = (kWallHalf - kPinHalf) / cosT;
  d.Wall({{startX, startY - drop}, {neckX, neckTop}, {neckX, d.basket.y + 2.2f}});
  const int trap = d.Pin({startX + 0.6f, startY + slope * 0.6f}, {-kFrameX, topY});
  const float rightTop = Snap(rng.Uniform(-4.0f, -2.8f));
  const float rx = d.basket.x + kNeckHalf;
  d.Wall({{kFrameX, rightTop}, {rx, neckTop}, {rx, d.basket.y + 2.2f}});
  const int count = CountFor(rng, s, 3, BasketCapacity(s.radius));
  const int perRow = rng.Int(3, 4);
  const float width = BinWidthFor(perRow, s.radius, rng.Uniform(0.05f, 0.25f));
  const float xl = Snap(rng.Uniform(-6.6f, -5.6f)), xr = Snap(xl + width);
  const float floor = Snap(topY + rng.Uniform(2.5f, 5.0f));
  const float pile = PileHeight(xr - xl - 2 * kWallHalf, count, s.radius);
  const float top = Snap(PinTop(floor) + pile + rng.Uniform(0.6f, 1.4f));
  const Bin bin = AddBin(d, xl, xr, floor, top, 1);
  FillBin(d, bin, count, s.radius, colours, false);
  d.intended = {bin.pin};
  d.traps = {{trap, bin.pin}, {bin.pin, trap}};
  if (rng.Chance(0.5f)) d.Mirror();
  return d;
}

}  // namespace

void RegisterHazardArchetypes(std::vector<Archetype>& out) {
  out.push_back({"grey-shaft", GreyShaft});
  out.push_back({"bomb-ramp", Shifted(BombRamp)});
  out.push_back({"deflector", Shifted(Deflector)});
  out.push_back({"trapdoor", Shifted(Trapdoor)});
}

}  // namespace levelgen
