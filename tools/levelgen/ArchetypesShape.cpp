// Archetypes about pin shapes and ball sizes: diagonal pins, and the big ball
// that must reach the basket without touching the spikes.
#include <cmath>

#include "ArchetypeKit.h"

namespace levelgen {

using namespace kit;

namespace {

float SlantTop(V2 a, V2 b, float x) {
  const float slope = (b.y - a.y) / (b.x - a.x);
  return a.y + (x - a.x) * slope + kPinHalf * std::sqrt(1 + slope * slope);
}

// Balls on a slanted pin inside a box, resting in its low corner.
void SlantBin(Draft& d, Rng& rng, const LevelPlan& s, float xl, float xr, float y0, int side, int count,
              const std::vector<int>& colours) {
  const float slope = rng.Uniform(0.25f, 0.45f);
  const float reach = std::min(1.2f, kFrameX - std::max(std::fabs(xl), std::fabs(xr)) - 0.2f);
  // side +1: low at the left wall, rising to the right; the handle past the right wall.
  const V2 tip = side > 0 ? V2{xl, y0} : V2{xr, y0};
  const float hx = side > 0 ? xr + reach : xl - reach;
  const V2 handle{hx, Snap(y0 + slope * std::fabs(hx - tip.x))};
  const int pin = d.Pin(tip, handle);
  const float b = Body(s.radius);
  const float rise = slope * (xr - xl);
  const float top = Snap(y0 + rise + 2 * b * (count / 2 + 1) + 1.2f);
  AddShaft(d, xl, xr, top, Snap(y0 - 0.2f));
  // A row up the slope from the low wall, then rows above a full ball apart.
  const float innerLow = side > 0 ? xl + kWallHalf : xr - kWallHalf;
  const int perRow = std::max(1, static_cast<int>((xr - xl - 2 * kWallHalf) / (2 * b + 0.05f)));
  for (int i = 0; i < count; ++i) {
    const int row = i / perRow, col = i % perRow;
    const float x = innerLow + side * (b + 0.03f + col * (2 * b + 0.05f));
    const float y = SlantTop(tip, handle, x + side * b) + b + 0.02f + row * (2 * b + 0.04f);
    d.balls.push_back({{x, y}, s.radius, colours[static_cast<std::size_t>(i) % colours.size()], false});
  }
  d.intended.push_back(pin);
}

Draft Diagonal(Rng& rng, const LevelPlan& s) {
  Draft d;
  d.archetype = "diagonal";
  AddFrame(d);
  d.basket = {Snap(rng.Uniform(-1.0f, 1.0f)), -8.5f};
  FunnelShape f;
  f.leftTop = Snap(rng.Uniform(-4.0f, -2.8f));
  f.rightTop = Snap(rng.Uniform(-4.0f, -2.8f));
  AddFunnel(d, f);
  const auto colours = PickColours(rng, s.colours);
  const int total = CountFor(rng, s, 4, std::min(8, BasketCapacity(s.radius)));
  if (s.number > 6 && rng.Chance(0.5f)) {
    // Two boxes, mirrored.
    const float w = BinWidthFor(2, s.radius, rng.Uniform(0.3f, 0.8f));
    const float y0 = Snap(rng.Uniform(0.5f, 3.0f));
    SlantBin(d, rng, s, Snap(-1.0f - w), -1.0f, y0, -1, total / 2, colours);
    SlantBin(d, rng, s, 1.0f, Snap(1.0f + w), Snap(y0 + rng.Uniform(-1.0f, 1.0f)), 1, total - total / 2, colours);
  } else {
    const float w = BinWidthFor(3, s.radius, rng.Uniform(0.2f, 0.8f));
    const float xl = Snap(rng.Uniform(-4.5f, 1.0f));
    SlantBin(d, rng, s, xl, Snap(xl + w), Snap(rng.Uniform(0.5f, 3.5f)), xl < -w / 2 ? 1 : -1, total, colours);
  }
  return d;
}

// A big ball over a slanted pin that rolls it onto the basket; spikes below
// would split it into more balls than the basket takes. Leave the slant in.
Draft BigBall(Rng& rng, const LevelPlan&) {
  Draft d;
  d.archetype = "big-ball";
  AddFrame(d);
  const int side = rng.Chance(0.5f) ? 1 : -1;  // the basket's side; built for +1, mirrored after
  d.basket = {Snap(rng.Uniform(2.2f, 3.0f)), -8.5f};
  const float big = 2.0f, body = Body(big);
  // The bin on the far side.
  const float xl = Snap(rng.Uniform(-6.6f, -5.8f)), xr = Snap(xl + 2 * body + 0.5f + 2 * kWallHalf);
  const float floor = Snap(rng.Uniform(2.5f, 4.5f));
  const Bin bin = AddBin(d, xl, xr, floor, Snap(PinTop(floor) + 2 * body + 0.6f), 1);
  const float cx = (bin.innerL() + bin.innerR()) / 2;
  d.balls.push_back({{cx, PinTop(floor) + body + 0.02f}, big, PickColours(rng, 1)[0], false});
  // The slant: high under the bin's far side, low just short of the basket.
  const V2 high{-kFrameX, Snap(floor - rng.Uniform(2.4f, 3.0f))};
  const V2 low{Snap(d.basket.x - 2.0f), Snap(d.basket.y + 4.6f)};
  const int slant = d.Pin(low, high);
  // A stop on the basket's far side keeps the ball over the basket.
  const float stop = Snap(d.basket.x + body + 0.1f + kWallHalf);
  d.Wall({{stop, Snap(d.basket.y + 1.2f)}, {stop, Snap(d.basket.y + 5.5f)}});
  // Spikes under the bin, below the slant.
  const float slantAt = SlantTop(low, high, cx);
  d.spikes.push_back({{Snap(cx), Snap(slantAt - 3.2f)}, {Snap(rng.Uniform(1.2f, 1.6f)), 0.5f}});
  d.intended = {bin.pin};
  d.traps = {{slant, bin.pin}};
  if (side < 0) d.Mirror();
  return d;
}

// A big ball over the basket, with a slanted pin between them that would
// roll it down onto spikes by the wall: pull the slant first, then the ball
// drops whole between two guides onto the basket.
Draft BigDrop(Rng& rng, const LevelPlan&) {
  Draft d;
  d.archetype = "big-drop";
  AddFrame(d);
  const int side = rng.Chance(0.5f) ? 1 : -1;  // built with the spikes on the left, mirrored after
  d.basket = {Snap(rng.Uniform(0.6f, 2.2f)), -8.5f};
  const float big = 2.0f, body = Body(big);
  const float half = body + 0.25f + kWallHalf;
  const float xl = Snap(d.basket.x - half), xr = Snap(d.basket.x + half);
  const float floor = Snap(rng.Uniform(3.2f, 5.4f));
  const Bin bin = AddBin(d, xl, xr, floor, Snap(PinTop(floor) + 2 * body + 0.6f), rng.Chance(0.5f) ? 1 : -1,
                         std::min(1.2f, kFrameX - xr - 0.2f));
  d.balls.push_back({{d.basket.x, PinTop(floor) + body + 0.02f}, big, PickColours(rng, 1)[0], false});
  // The slant: its high end past the bin's right wall, falling to the left frame.
  const float slope = rng.Uniform(0.22f, 0.34f);
  const V2 high{Snap(std::min(xr + 1.2f, kInnerX - 0.3f)), Snap(floor - rng.Uniform(3.6f, 4.4f))};
  const V2 low{-kFrameX, Snap(high.y - slope * (high.x + kFrameX))};
  const int slant = d.Pin(low, high);
  // Spikes on the slant by the wall, where the ball comes to rest.
  const float sx = -kInnerX + 1.1f;
  d.spikes.push_back({{Snap(sx), Snap(SlantTop(low, high, sx + 0.9f) + 0.55f)}, {1.0f, 0.5f}});
  // Guides beside the basket keep the falling ball over it.
  const float guide = body + 0.15f + kWallHalf;
  for (int k : {-1, 1})
    d.Wall({{Snap(d.basket.x + k * guide), Snap(d.basket.y + 1.4f)}, {Snap(d.basket.x + k * guide), Snap(d.basket.y + 5.0f)}});
  d.intended = {slant, bin.pin};
  d.traps = {{bin.pin, slant}, {bin.pin}};
  if (side < 0) d.Mirror();
  return d;
}

// A big ball over the basket and a bomb at the foot of the slant between
// them, by the wall: pull the slant and the bomb drops out of the level down
// the wall's side; the ball pulled first rolls onto the bomb.
Draft BigBomb(Rng& rng, const LevelPlan&) {
  Draft d;
  d.archetype = "big-bomb";
  AddFrame(d);
  const int side = rng.Chance(0.5f) ? 1 : -1;  // built with the bomb on the left, mirrored after
  d.basket = {Snap(rng.Uniform(0.8f, 2.2f)), -8.5f};
  const float big = 2.0f, body = Body(big);
  const float half = body + 0.25f + kWallHalf;
  const float xl = Snap(d.basket.x - half), xr = Snap(d.basket.x + half);
  const float floor = Snap(rng.Uniform(3.2f, 5.4f));
  const Bin bin = AddBin(d, xl, xr, floor, Snap(PinTop(floor) + 2 * body + 0.6f), rng.Chance(0.5f) ? 1 : -1,
                         std::min(1.2f, kFrameX - xr - 0.2f));
  d.balls.push_back({{d.basket.x, PinTop(floor) + body + 0.02f}, big, PickColours(rng, 1)[0], false});
  const float slope = rng.Uniform(0.2f, 0.3f);
  const V2 high{Snap(std::min(xr + 1.2f, kInnerX - 0.3f)), Snap(floor - rng.Uniform(3.6f, 4.4f))};
  const V2 low{-kFrameX, Snap(high.y - slope * (high.x + kFrameX))};
  const int slant = d.Pin(low, high);
  const float bombR = 1.0f, bombBody = kBombBody * bombR;
  const float bx = -kInnerX + bombBody + 0.02f;
  d.bombs.push_back({{bx, SlantTop(low, high, bx + bombBody * 0.5f) + bombBody + 0.02f}, bombR});
  // The guides keep the ball over the basket and the falling bomb away from it.
  const float guide = body + 0.15f + kWallHalf;
  for (int k : {-1, 1})
    d.Wall({{Snap(d.basket.x + k * guide), Snap(d.basket.y + 1.4f)}, {Snap(d.basket.x + k * guide), Snap(d.basket.y + 5.0f)}});
  d.intended = {slant, bin.pin};
  d.traps = {{bin.pin, slant}, {bin.pin}};
  if (side < 0) d.Mirror();
  return d;
}

// The big ball must meet the spikes: its pieces go on to the basket.
Draft SpikeSplit(Rng& rng, const LevelPlan& s) {
  Draft d;
  d.archetype = "spike-split";
  AddFrame(d);
  d.basket = {0, -8.5f};
  FunnelShape f;
  f.leftTop = f.rightTop = Snap(rng.Uniform(-3.6f, -2.8f));
  AddFunnel(d, f);
  const float big = 2.0f, body = Body(big);
  const float xl = Snap(rng.Uniform(-3.4f, -2.6f)), xr = Snap(xl + 2 * body + 0.5f + 2 * kWallHalf);
  const float floor = Snap(rng.Uniform(3.0f, 5.0f));
  const Bin bin = AddBin(d, xl, xr, floor, Snap(PinTop(floor) + 2 * body + 0.6f), 1);
  const float cx = (bin.innerL() + bin.innerR()) / 2;
  d.balls.push_back({{cx, PinTop(floor) + body + 0.02f}, big, PickColours(rng, 1)[0], false});
  d.spikes.push_back({{Snap(cx + rng.Uniform(-1.2f, 1.2f)), Snap(floor - 4.0f)}, {1.2f, 0.5f}});
  d.intended = {bin.pin};
  (void)s;
  return d;
}

}  // namespace

void RegisterShapeArchetypes(std::vector<Archetype>& out) {
  out.push_back({"diagonal", Shifted(Diagonal)});
  out.push_back({"big-ball", Shifted(BigBall)});
  out.push_back({"big-drop", Shifted(BigDrop)});
  out.push_back({"big-bomb", Shifted(BigBomb)});
  out.push_back({"spike-split", Shifted(SpikeSplit)});
}

}  // namespace levelgen
