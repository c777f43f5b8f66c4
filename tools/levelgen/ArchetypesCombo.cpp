// Composed archetypes: one to three columns of ball sources (a plain chamber,
// a shaft of coloured over grey balls, a taller tower of them, or a bomb kept
// over the balls) above the funnel. Under the outer columns there may be a
// hazard (a slanted pin that would roll the balls into a chute, or one holding
// a bomb over a chute), and a side without one may have part of its funnel
// made of a pin that must stay. Hazards go first, then each source in its own
// order.
#include <algorithm>
#include <cmath>

#include "ArchetypeKit.h"

namespace levelgen {

using namespace kit;

namespace {

enum class Source { Bin, Grey, Tower, BombAbove };
enum class Hazard { None, Deflector, BombRamp };

constexpr float kChute = 1.9f;      // chute width beside a hazard
constexpr float kTrapChute = 2.2f;  // chute width under a funnel pin
constexpr float kBombRadius = 1.0f;

float SlantSurface(V2 a, V2 b, float x) {
  const float slope = (b.y - a.y) / (b.x - a.x);
  return a.y + (x - a.x) * slope + kPinHalf * std::sqrt(1 + slope * slope);
}

int MinBalls(Source s) {
  switch (s) {
    case Source::Bin:
      return 2;
    case Source::Grey:
      return 3;
    case Source::Tower:
      return 5;
    case Source::BombAbove:
      return 2;
  }
  return 2;
}

struct Column {
  float xa = 0, xb = 0;  // wall centre lines
  Source source = Source::Bin;
  int balls = 2;
  int perRow = 3;
  bool greyBin = false;  // a plain chamber of grey balls (it feeds a cup)
  int handleSide = -1;
  float reach = 1.2f;    // how far the pins' handles stand out past the wall
  int under = 0;  // -1/+1: the side whose hazard lies below, 0: none
};

struct Pins {
  std::vector<int> hazards;  // pulled first
  std::vector<int> sources;  // then these, column after column
  std::vector<int> keep;     // never: pulling them loses
};

struct ComposeOptions {
  int columns = 0;          // 0: by difficulty
  int source = -1;          // a Source for every column, or -1: random
  int hazard = -1;          // a Hazard for both sides, or -1: random
  bool forceGrey = false;   // at least one column of grey balls
  bool forceBomb = false;   // at least one bomb
  bool mirror = false;      // the right half mirrors the left
  float trapChance = 0.0f;  // chance of a funnel pin on a side without a hazard
  float baffleChance = 0.4f;
  float cupChance = 0.0f;   // chance of a cup under neighbouring columns
  bool storey = false;      // a mid floor across the frame gathers every column's balls
  bool divider = false;     // a wall between two columns down to the funnel: two paths to the basket
  float pitChance = -1;     // chance a bomb's way out is a spike block instead of a chute (-1: the usual)
};

// Grey tiers from the bottom up, then the coloured top tier.
std::vector<int> TierCounts(const Column& c) {
  const int tiers = c.source == Source::Tower ? 3 : 2;
  const int coloured = std::max(1, c.balls / (tiers + 1));
  std::vector<int> counts(static_cast<std::size_t>(tiers - 1), (c.balls - coloured) / (tiers - 1));
  counts[0] += (c.balls - coloured) % (tiers - 1);
  counts.push_back(coloured);
  return counts;
}

// The most a source can rise above its lowest pin (the clearances drawn below are at most this).
float SourceHeight(const Column& c, float radius) {
  const float inner = c.xb - c.xa - 2 * kWallHalf;
  auto pile = [&](int n) { return PileHeight(inner, n, radius); };
  switch (c.source) {
    case Source::Bin:
      return kPinHalf + pile(c.balls) + 1.3f;
    case Source::Grey:
    case Source::Tower: {
      float h = 0;
      for (int n : TierCounts(c)) h += kPinHalf + pile(n) + kPinHalf + 1.1f;
      return h;
    }
    case Source::BombAbove:
      return kPinHalf + pile(c.balls) + kPinHalf + 1.4f + kPinHalf + 2 * kBombBody * kBombRadius + 1.0f;
  }
  return 0;
}

// Builds one source between the column's walls with its lowest pin at `floor`.
void BuildSource(Draft& d, Rng& rng, const LevelPlan& s, const Column& c, float floor,
                 const std::vector<int>& colours, Pins& out) {
  const float inner = c.xb - c.xa - 2 * kWallHalf;
  const float reach = c.reach;
  const float xl = c.xa + kWallHalf, xr = c.xb - kWallHalf;
  const float ceiling = s.frame.innerTop() - 0.4f;
  auto pile = [&](int n) { return PileHeight(inner, n, s.radius); };
  auto above = [&](float pin, int n) { return Snap(PinTop(pin) + pile(n) + kPinHalf + rng.Uniform(0.4f, 0.9f)); };
  if (c.source == Source::Bin) {
    const float top = std::min(ceiling, Snap(PinTop(floor) + pile(c.balls) + rng.Uniform(0.6f, 1.3f)));
    const Bin bin = AddBin(d, c.xa, c.xb, floor, top, c.handleSide, reach);
    FillBin(d, bin, c.balls, s.radius, colours, c.greyBin);
    out.sources.push_back(bin.pin);
    return;
  }
  if (c.source == Source::Grey || c.source == Source::Tower) {
    // Grey tiers from the bottom up, coloured balls on the top tier.
    const int tiers = c.source == Source::Tower ? 3 : 2;
    const std::vector<int> counts = TierCounts(c);
    const int coloured = counts.back();
    std::vector<float> pins{floor};
    for (int t = 1; t < tiers; ++t) pins.push_back(above(pins.back(), counts[static_cast<std::size_t>(t - 1)]));
    const float top = std::min(ceiling, Snap(PinTop(pins.back()) + pile(coloured) + rng.Uniform(0.5f, 1.0f)));
    AddShaft(d, c.xa, c.xb, top, floor);
    std::vector<int> ids;
    for (int t = 0; t < tiers; ++t) {
      ids.push_back(AddFloorPin(d, c.xa, c.xb, pins[static_cast<std::size_t>(t)], c.handleSide, reach));
      const bool grey = t < tiers - 1;
      PackBalls(d, {xl, xr, PinTop(pins[static_cast<std::size_t>(t)]), counts[static_cast<std::size_t>(t)], s.radius,
                    colours, grey});
    }
    for (int t = tiers - 1; t >= 0; --t) out.sources.push_back(ids[static_cast<std::size_t>(t)]);
    return;
  }
  // A bomb kept over the balls: pull the lower pin only.
  const float yb = above(floor, c.balls);
  const float top = std::min(ceiling, Snap(PinTop(yb) + 2 * kBombBody * kBombRadius + rng.Uniform(0.5f, 1.0f)));
  AddShaft(d, c.xa, c.xb, top, floor);
  const int lower = AddFloorPin(d, c.xa, c.xb, floor, c.handleSide, reach);
  const int upper = AddFloorPin(d, c.xa, c.xb, yb, c.handleSide, reach);
  PackBalls(d, {xl, xr, PinTop(floor), c.balls, s.radius, colours, false});
  d.bombs.push_back({{(c.xa + c.xb) / 2, PinTop(yb) + kBombBody * kBombRadius + 0.02f}, kBombRadius});
  out.sources.push_back(lower);
  out.keep.push_back(upper);
}

float Chute(Hazard h, bool pit) { return h == Hazard::None || pit ? 0.0f : kChute; }

// A spike block on the funnel side against the frame wall, under where a
// bomb at the foot of its slant falls. Its upper corner keeps clear of the
// wall and its floor clear of the slope.
void AddPit(Draft& d, int side, float funnelTop) {
  const V2 b = d.basket;
  const float frameX = d.frame.halfWidth, innerX = d.frame.innerX();
  const float neckX = b.x + side * kNeckHalf, neckTop = b.y + 3.6f;
  const float slope = (neckTop - funnelTop) / std::fabs(neckX - side * frameX);  // negative: falls inwards
  const V2 half{0.6f, 0.4f};
  const float wide = 1.8f * half.x, tall = 1.8f * half.y;
  const float outer = innerX - 0.06f;  // the block's side by the wall
  const float surfaceAt = funnelTop + slope * (frameX - outer) + kWallHalf * std::sqrt(1 + slope * slope);
  d.spikes.push_back({{Snap(side * (outer - wide / 2)), Snap(surfaceAt + tall / 2 + 0.08f)}, half});
}

// One side of the funnel: from the frame (or past a chute) down to the neck.
// With a trap, the upper part is a pin over an open chute; returns its index or -1.
int FunnelSide(Draft& d, int side, float top, float chute, bool trap) {
  const V2 b = d.basket;
  const float frameX = d.frame.halfWidth, innerX = d.frame.innerX();
  const float neckX = b.x + side * kNeckHalf, neckTop = b.y + 3.6f, neckBottom = b.y + 2.2f;
  if (!trap) {
    const float startX = chute > 0 ? side * (innerX - chute - kWallHalf) : side * frameX;
    d.Wall({{startX, top}, {neckX, neckTop}, {neckX, neckBottom}});
    return -1;
  }
  const float startX = side * (innerX - kTrapChute - kWallHalf);
  const float slope = (neckTop - top) / (neckX - side * frameX);
  const float startY = top + slope * (startX - side * frameX);
  // The wall sits lower by the difference in thickness, so the pin's top runs on into the wall's.
  const float drop = (kWallHalf - kPinHalf) * std::sqrt(1 + slope * slope);
  d.Wall({{Snap(startX), Snap(startY - drop)}, {neckX, neckTop}, {neckX, neckBottom}});
  const float tipX = startX - side * 0.6f;
  return d.Pin({Snap(tipX), Snap(startY + slope * (tipX - startX))}, {side * frameX, top});
}

// A floor across the whole frame under the columns: two slopes from the side
// walls down to a neck over the basket, closed by a pin. Every column empties
// onto it, so grey and coloured balls meet in the neck before it opens onto
// the storey below. Returns the pin, or -1 when the storeys do not fit.
int MidFloor(Draft& d, Rng& rng, const LevelPlan& s, const std::vector<Column>& cols, const std::vector<float>& floors,
             int balls, float funnelHigh, float& neckFloor) {
  const Frame& fr = d.frame;
  const float ox = Snap(std::clamp(d.basket.x, -fr.innerX() + 3.5f, fr.innerX() - 3.5f));
  const float slope = rng.Uniform(0.45f, 0.6f);
  const float inner = 2 * kNeckHalf - 2 * kWallHalf;
  // The slope under each column stays a ball and some below the column's walls.
  float neckTop = 99;
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const float far = std::max(std::fabs(cols[i].xa - ox), std::fabs(cols[i].xb - ox)) - kNeckHalf;
    neckTop = std::min(neckTop, floors[i] - kWallHalf - 2 * Body(s.radius) - 0.5f - slope * std::max(0.0f, far));
  }
  neckTop = Snap(neckTop);
  neckFloor = Snap(neckTop - std::max(1.4f, PileHeight(inner, balls, s.radius) * 0.5f));
  // The storey below: the balls fall from the neck onto the funnel with room to spread.
  if (neckFloor < funnelHigh + 2.4f) return -1;
  for (int side : {-1, 1}) {
    const float nx = ox + side * kNeckHalf;
    const float wallY = Snap(neckTop + slope * (fr.halfWidth - std::fabs(nx)));
    if (wallY > fr.innerTop() - 1.0f) return -1;
    d.Wall({{side * fr.halfWidth, wallY}, {nx, neckTop}, {nx, neckFloor}});
  }
  return AddFloorPin(d, ox - kNeckHalf, ox + kNeckHalf, neckFloor, rng.Chance(0.5f) ? 1 : -1, 1.0f);
}

// Picks column widths that fit [lo, hi] with gaps between them.
bool LayOut(Rng& rng, const LevelPlan& s, std::vector<Column>& cols, float lo, float hi) {
  // Walls are 1.2 thick: neighbours stand clearly apart.
  const std::vector<float> gapMin(cols.size(), 2.0f);
  for (int tries = 0; tries < 8; ++tries) {
    float used = 0;
    for (std::size_t i = 0; i + 1 < cols.size(); ++i) used += gapMin[i];
    std::vector<float> widths;
    for (auto& c : cols) {
      widths.push_back(BinWidthFor(c.perRow, s.radius, rng.Uniform(0.05f, 0.2f)));
      used += widths.back();
    }
    if (used <= hi - lo) {
      // Spread the spare room over the margins and gaps at random.
      std::vector<float> parts(cols.size() + 1);
      float sum = 0;
      for (auto& p : parts) sum += (p = rng.Uniform(0.2f, 1.0f));
      const float spare = hi - lo - used;
      float x = lo + spare * parts[0] / sum;
      for (std::size_t i = 0; i < cols.size(); ++i) {
        cols[i].xa = Snap(x);
        cols[i].xb = Snap(x + widths[i]);
        x = cols[i].xb + gapMin[i] + spare * parts[i + 1] / sum;
      }
      return true;
    }
    // Too wide: narrow the widest column.
    auto widest = std::max_element(cols.begin(), cols.end(), [](const Column& a, const Column& b) { return a.perRow < b.perRow; });
    if (widest->perRow <= 2) return false;
    --widest->perRow;
  }
  return false;
}

Draft Compose(Rng& rng, const LevelPlan& s, const ComposeOptions& o, const char* name) {
  Draft d;
  d.archetype = name;
  const Frame& fr = s.frame;
  AddFrame(d, fr);
  const float frameX = fr.halfWidth, innerX = fr.innerX();
  if (o.mirror && std::fabs(d.basket.x) > 1.5f) return Broken(d, "mirror images need a centred basket");
  const auto colours = PickColours(rng, s.colours);
  const int cap = BasketCapacity(s.radius);
  int n = o.columns;
  if (n == 0) n = s.difficulty > 0.45f && rng.Chance(0.35f) ? 3 : rng.Chance(0.3f + 0.5f * s.difficulty) ? 2 : 1;

  // Hazards under the outer columns.
  Hazard hazard[2];
  for (int k = 0; k < 2; ++k) {
    const float r = rng.Uniform(0, 1);
    hazard[k] = o.hazard >= 0 ? static_cast<Hazard>(o.hazard)
                              : (r < 0.4f ? Hazard::BombRamp : r < 0.8f ? Hazard::Deflector : Hazard::None);
  }
  if (o.mirror) hazard[1] = hazard[0];
  if (!s.bombs)
    for (Hazard& h : hazard)
      if (h == Hazard::BombRamp) h = Hazard::Deflector;
  if (n == 1 && !o.mirror && rng.Chance(0.5f)) hazard[rng.Int(0, 1)] = Hazard::None;  // one side or a roof of two
  // A chute needs room between the frame and the neck: none on the side an off-centre basket stands by.
  bool chuteRoom[2];
  for (int k = 0; k < 2; ++k) {
    const float side = k == 0 ? -1.0f : 1.0f;
    const float neck = side * (d.basket.x + side * kNeckHalf);
    chuteRoom[k] = innerX - kTrapChute - kWallHalf - neck > 1.6f;
    if (!chuteRoom[k]) hazard[k] = Hazard::None;
  }
  if (o.storey) hazard[0] = hazard[1] = Hazard::None;
  if (n == 3 && hazard[0] != Hazard::None && hazard[1] != Hazard::None) hazard[rng.Int(0, 1)] = Hazard::None;
  // A spike block on the funnel under a bomb sets it off where it lands: the
  // bomb goes without a chute, and pulled late it would roll into the basket.
  const float pitChance = o.pitChance >= 0 ? o.pitChance : 0.45f;
  bool pit[2] = {false, false};
  for (int k = 0; k < 2; ++k) pit[k] = s.spikes && rng.Chance(pitChance);
  if (o.mirror) pit[1] = pit[0];

  std::vector<Column> cols(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    Column& c = cols[static_cast<std::size_t>(i)];
    const float q = rng.Uniform(0, 1);
    c.source = o.source >= 0 ? static_cast<Source>(o.source)
                             : (q < 0.4f ? Source::Grey : q < 0.65f ? Source::Bin : q < 0.85f ? Source::BombAbove : Source::Tower);
    if (c.source == Source::Tower && s.radius > 0.45f) c.source = Source::Grey;  // three tiers need small balls
    if (c.source == Source::BombAbove && !s.bombs) c.source = Source::Bin;
    c.perRow = n == 3 ? rng.Int(2, 3) : c.source == Source::Bin ? rng.Int(3, 5) : rng.Int(3, 4);
  }
  if (o.mirror && n >= 2) cols.back().source = cols.front().source;
  if (o.forceGrey && std::none_of(cols.begin(), cols.end(), [](const Column& c) {
        return c.source == Source::Grey || c.source == Source::Tower;
      }))
    cols[static_cast<std::size_t>(rng.Int(0, n - 1))].source = Source::Grey;
  if (o.forceBomb && s.bombs && hazard[0] != Hazard::BombRamp && hazard[1] != Hazard::BombRamp &&
      std::none_of(cols.begin(), cols.end(), [](const Column& c) { return c.source == Source::BombAbove; }))
    hazard[rng.Int(0, 1)] = Hazard::BombRamp;
  for (int k = 0; k < 2; ++k)
    if (!chuteRoom[k] || o.storey) hazard[k] = Hazard::None;

  // Balls: enough for every source, as many as the basket takes.
  int need = 0;
  for (const auto& c : cols) need += MinBalls(c.source);
  while (need > cap) {
    auto big = std::max_element(cols.begin(), cols.end(), [](const Column& a, const Column& b) {
      return MinBalls(a.source) < MinBalls(b.source);
    });
    need -= MinBalls(big->source);
    big->source = big->source == Source::Tower ? Source::Grey : Source::Bin;
    need += MinBalls(big->source);
  }
  const int total = std::clamp(CountFor(rng, s, std::max(need, 4), cap), need, cap);
  int spare = total - need;
  for (auto& c : cols) c.balls = MinBalls(c.source);
  while (spare-- > 0) ++cols[static_cast<std::size_t>(rng.Int(0, n - 1))].balls;

  // Which side each column's hazard is on, and the room the columns have.
  cols.front().under = hazard[0] != Hazard::None ? -1 : 0;
  cols.back().under = hazard[1] != Hazard::None ? 1 : (n == 1 ? cols.back().under : 0);
  const bool roof = n == 1 && hazard[0] != Hazard::None && hazard[1] != Hazard::None;
  bool trap[2] = {false, false};
  for (int k = 0; k < 2; ++k) trap[k] = hazard[k] == Hazard::None && chuteRoom[k] && rng.Chance(o.trapChance);
  if (o.mirror) trap[1] = trap[0];
  const float lo = hazard[0] != Hazard::None ? -(innerX - 2.8f) : -(innerX - 0.6f);
  const float hi = hazard[1] != Hazard::None ? innerX - 2.8f : innerX - 0.6f;
  // Handles face outwards; the middle of three reaches over one neighbour, which hangs lower.
  for (int i = 0; i < n; ++i) cols[static_cast<std::size_t>(i)].handleSide = i < n / 2 ? -1 : 1;
  if (n == 1) cols[0].handleSide = rng.Chance(0.5f) ? -1 : 1;
  if (n == 3) cols[1].handleSide = rng.Chance(0.5f) ? -1 : 1;
  if (n == 1 && !roof) {
    // A single column keeps to one half unless a roof of two hazards is under it.
    const int side = hazard[0] != Hazard::None ? -1 : hazard[1] != Hazard::None ? 1 : (rng.Chance(0.5f) ? -1 : 1);
    cols[0].under = hazard[side < 0 ? 0 : 1] != Hazard::None ? side : 0;
    if (!LayOut(rng, s, cols, side < 0 ? lo : 0.3f, side < 0 ? -0.3f : hi))
      return Broken(d, "the column does not fit its half");
  } else if (!LayOut(rng, s, cols, lo, hi)) {
    return Broken(d, "the columns do not fit side by side");
  }
  if (o.mirror && n >= 2) {
    cols.back().xa = -cols.front().xb;
    cols.back().xb = -cols.front().xa;
  }
  // A funnel pin matters only where balls fall on it.
  if (trap[0] && cols.front().xa > -(innerX - 2.1f)) trap[0] = false;
  if (trap[1] && cols.back().xb < innerX - 2.1f) trap[1] = false;
  if (n == 1) cols[0].handleSide = (cols[0].xa + cols[0].xb) / 2 < 0 ? -1 : 1;
  for (std::size_t i = 0; i < cols.size(); ++i) {
    Column& c = cols[i];
    // Out to the frame, or into the gap before the neighbour, never into the neighbour.
    const float room = c.handleSide < 0 ? c.xa + frameX : frameX - c.xb;
    c.reach = std::clamp(room - 0.45f, 0.6f, 1.2f);
  }

  // The basket is the frame's; the funnel's sides rise from it as in the classic frame.
  if (roof && std::fabs(d.basket.x) > 1.5f) return Broken(d, "a roof of two hazards needs a centred basket");
  float funnelTop[2];
  funnelTop[0] = FunnelTopNear(rng, fr, -0.5f, 1.1f);
  funnelTop[1] = o.mirror ? funnelTop[0] : FunnelTopNear(rng, fr, -0.5f, 1.1f);
  for (int k = 0; k < 2; ++k) {
    const int side = k == 0 ? -1 : 1;
    if (hazard[k] != Hazard::BombRamp) pit[k] = false;
    funnelTop[k] = FunnelSideTop(d, side, funnelTop[k], side * (Chute(hazard[k], pit[k]) > 0 ? innerX - kChute - kWallHalf : frameX));
  }
  const float funnelHigh = std::max(funnelTop[0], funnelTop[1]);

  // Top down: each source hangs near the ceiling, lower in easier levels.
  std::vector<float> floors;
  // Less slack where the frame leaves less room over the funnel.
  const float roomy = std::clamp((fr.innerTop() - fr.funnelRim() - 7.0f) / 5.9f, 0.0f, 1.0f);
  const float slack = 0.2f + roomy * (rng.Uniform(0.2f, 0.6f + 1.6f * (1 - s.difficulty)) - 0.2f);
  for (const Column& c : cols) {
    const float top = fr.innerTop() - 0.3f - (o.mirror ? slack : rng.Uniform(0.2f, slack + 0.2f));
    floors.push_back(Snap(top - SourceHeight(c, s.radius)));
  }
  // Under a low ceiling, or over a raised basket, the sources may not fit above the funnel.
  for (float f : floors)
    if (f < funnelHigh + 1.0f) return Broken(d, "no room for a source over the funnel");
  if (o.mirror && n >= 2) floors.back() = floors.front();
  if (n == 3) {
    // The middle one's handles stand over its neighbour on that side.
    const std::size_t nb = cols[1].handleSide < 0 ? 0 : 2;
    floors[nb] = Snap(std::min(floors[nb], floors[1] - 1.5f - SourceHeight(cols[nb], s.radius)));
  }

  // A cup under neighbouring columns with no hazard gathers their balls, so
  // grey and coloured ones meet in it before it opens.
  int cupFrom = -1, cupTo = -1;
  if (o.storey) {
    cupFrom = 0;
    cupTo = n - 1;
  } else if (n >= 2 && rng.Chance(o.cupChance)) {
    cupFrom = cols.front().under != 0 ? 1 : 0;
    cupTo = cols.back().under != 0 ? n - 2 : n - 1;
    if (cupTo - cupFrom >= 2) cupFrom += rng.Int(0, 1);  // two of three
    if (cupTo <= cupFrom) cupFrom = cupTo = -1;
  }
  Pins pins;
  Pins cupPins;  // the sources that feed the cup, then the cup
  float cupFloor = 99;
  int colouredOne = -1;
  if (cupFrom >= 0) {
    // One feeder keeps coloured balls, the others turn grey.
    colouredOne = rng.Int(cupFrom, cupTo);
    int balls = 0;
    float lowest = 99;
    for (int i = cupFrom; i <= cupTo; ++i) {
      Column& c = cols[static_cast<std::size_t>(i)];
      if (c.source == Source::BombAbove || c.source == Source::Tower) c.source = Source::Bin;
      c.greyBin = c.source == Source::Bin && i != colouredOne;
      balls += c.balls;
      lowest = std::min(lowest, floors[static_cast<std::size_t>(i)]);
    }
    // Under its feeders' outer walls, so it keeps clear of any other column.
    const float xa = cols[static_cast<std::size_t>(cupFrom)].xa;
    const float xb = cols[static_cast<std::size_t>(cupTo)].xb;
    if (o.storey) {
      const int mid = MidFloor(d, rng, s, cols, floors, balls, funnelHigh, cupFloor);
      if (mid < 0) return Broken(d, "no room for the mid floor");
      cupPins.keep.push_back(mid);
    } else {
      const float cupTop = Snap(lowest - 1.4f);
      cupFloor = Snap(cupTop - kPinHalf - PileHeight(xb - xa - 2 * kWallHalf, balls, s.radius) - rng.Uniform(0.4f, 0.8f));
      if (cupFloor < funnelHigh + 2.2f) return Broken(d, "no room for the cup");
      const int side = (xa + xb) / 2 < 0 ? -1 : 1;
      const Bin cup = AddBin(d, xa, xb, cupFloor, cupTop, side, std::clamp(frameX - std::max(std::fabs(xa), std::fabs(xb)) - 0.2f, 0.6f, 1.2f));
      cupPins.keep.push_back(cup.pin);  // held here; pulled after its feeders
    }
  }
  if (o.divider && n == 2) {
    // Between the two columns, from the ceiling down to just over the funnel's
    // rim: each column's balls take their own way to the neck.
    const float x = Snap((cols[0].xb + cols[1].xa) / 2);
    const float foot = Snap(std::max(funnelHigh + 1.6f, d.basket.y + 3.6f + 2.6f));
    if (std::fabs(x - d.basket.x) < kNeckHalf + 0.2f && foot < d.basket.y + 3.6f + 2.4f)
      return Broken(d, "the divider would close the neck");
    if (std::min(floors[0], floors[1]) - foot < 2.0f) return Broken(d, "no room for the divider");
    d.Wall({{x, Snap(fr.innerTop() - 0.1f)}, {x, foot}});
  }

  // The hazards: slanted pins from near the frame up under their column.
  std::vector<std::pair<V2, V2>> slants;  // (low end, high end) per side with a hazard
  for (int k = 0; k < 2; ++k) {
    const int side = k == 0 ? -1 : 1;
    if (hazard[k] == Hazard::None) continue;
    const std::size_t ci = side < 0 ? 0 : cols.size() - 1;
    const Column& c = cols[ci];
    const float ridge = (c.xa + c.xb) / 2;
    // A roof's two halves meet end to end at the ridge without overlapping.
    float highX = roof ? ridge + side * 0.15f : (side < 0 ? c.xb + 0.7f : c.xa - 0.7f);
    if (!roof) highX = side < 0 ? std::min(highX, -0.4f) : std::max(highX, 0.4f);
    const float lowX = hazard[k] == Hazard::BombRamp ? side * frameX : side * (innerX - 1.5f);
    // Just under the column: its lower wall end clears the slant by more than a ball.
    const float run = std::fabs(highX - lowX);
    float slope = rng.Uniform(0.18f, 0.28f);
    const float nearX = side < 0 ? c.xa : c.xb;  // the column's wall on the low side
    const float clearAt = std::fabs(nearX - lowX);
    const float clear = kWallHalf + 2 * Body(s.radius) + 0.35f;  // under the wall's end, a ball and some
    float lowY = floors[ci] - clear - slope * clearAt - kPinHalf;
    if (lowY < funnelHigh + 1.3f) {
      lowY = funnelHigh + 1.3f;
      slope = std::min(slope, (floors[ci] - clear - kPinHalf - lowY) / std::max(clearAt, 0.5f));
      if (slope < 0.1f) return Broken(d, "no room for a hazard under its source");
    }
    if (roof && k == 1) {
      lowY = slants.front().first.y;  // a roof is symmetric
      slope = (slants.front().second.y - lowY) / std::fabs(slants.front().second.x - slants.front().first.x);
    }
    const V2 low{lowX, Snap(lowY)}, high{Snap(highX), Snap(lowY + slope * run)};
    // Out through the frame when the middle is crowded, else out past the column.
    const bool outward = roof || hazard[1 - k] != Hazard::None || rng.Chance(0.3f);
    const int pin = outward ? d.Pin(high, low) : d.Pin(low, high);
    pins.hazards.push_back(pin);
    slants.push_back({low, high});
    if (hazard[k] == Hazard::BombRamp) {
      const float bx = side * (innerX - kBombBody * kBombRadius - 0.02f);
      d.bombs.push_back({{bx, SlantSurface(low, high, bx - side * kBombBody * 0.5f) + kBombBody * kBombRadius + 0.02f},
                         kBombRadius});
    }
  }

  for (std::size_t i = 0; i < cols.size(); ++i) {
    const Column& c = cols[i];
    const bool feeds = cupFrom >= 0 && static_cast<int>(i) >= cupFrom && static_cast<int>(i) <= cupTo;
    BuildSource(d, rng, s, c, floors[i], colours, feeds ? cupPins : pins);
    // A ramp from the frame for the balls to roll along on their way down, where there is room.
    const float below = funnelHigh + 2.4f;
    const int outer = c.xb < -3.0f ? -1 : c.xa > 3.0f ? 1 : 0;
    if (!feeds && outer != 0 && c.under == 0 && floors[i] - below > 3.0f && rng.Chance(o.baffleChance)) {
      const float y = Snap(floors[i] - rng.Uniform(1.9f, std::min(3.2f, floors[i] - below)));
      const float to = outer < 0 ? c.xb + 0.6f : c.xa - 0.6f;
      d.Wall({{outer * frameX, y}, {Snap(to), Snap(y - rng.Uniform(0.9f, 1.5f))}});
    }
  }
  if (cupFrom >= 0) {
    // Feeders in any order, then the cup; the cup too early lets the greys through.
    std::vector<int> feed = cupPins.sources;
    // Over a mid floor the coloured balls go first, so the greys land on them
    // and turn at once, however soon the floor opens after them.
    if (o.storey && colouredOne > 0 && static_cast<std::size_t>(colouredOne) < feed.size())
      std::rotate(feed.begin(), feed.begin() + colouredOne, feed.begin() + colouredOne + 1);
    pins.sources.insert(pins.sources.begin(), feed.begin(), feed.end());
    pins.sources.insert(pins.sources.begin() + static_cast<long>(feed.size()), cupPins.keep.front());
    for (int k : cupPins.keep)
      if (k != cupPins.keep.front()) pins.keep.push_back(k);
    std::vector<int> early{cupPins.keep.front()};
    early.insert(early.end(), feed.begin(), feed.end());
    d.traps.push_back(early);
  }

  for (int k = 0; k < 2; ++k) {
    const int side = k == 0 ? -1 : 1;
    const int t = FunnelSide(d, side, funnelTop[k], Chute(hazard[k], pit[k]), trap[k]);
    if (t >= 0) pins.keep.push_back(t);
    if (pit[k]) AddPit(d, side, funnelTop[k]);
  }

  std::shuffle(pins.hazards.begin(), pins.hazards.end(), rng.engine());
  d.intended = pins.hazards;
  d.intended.insert(d.intended.end(), pins.sources.begin(), pins.sources.end());
  // Sources before their hazards; a kept pin pulled first.
  std::vector<int> rush = pins.sources;
  rush.insert(rush.end(), pins.hazards.begin(), pins.hazards.end());
  d.traps.push_back(rush);
  for (int k : pins.keep) {
    std::vector<int> t{k};
    t.insert(t.end(), d.intended.begin(), d.intended.end());
    d.traps.push_back(t);
  }
  return d;
}

int As(Source s) { return static_cast<int>(s); }
int As(Hazard h) { return static_cast<int>(h); }

// Grey balls over a bomb's slanted pin.
Draft BombGrey(Rng& rng, const LevelPlan& s) {
  return Compose(rng, s, {.columns = 1, .source = As(Source::Grey), .hazard = As(Hazard::BombRamp)}, "bomb-grey");
}

// Grey balls over slanted pins that lead out of the level.
Draft DeflectGrey(Rng& rng, const LevelPlan& s) {
  return Compose(rng, s, {.columns = rng.Chance(0.3f) ? 2 : 1, .hazard = As(Hazard::Deflector), .forceGrey = true},
                 "deflect-grey");
}

// A bomb kept in a shaft over the balls: pull the pin under the balls only.
Draft BombPocket(Rng& rng, const LevelPlan& s) {
  return Compose(rng, s,
                 {.columns = s.number > 10 && rng.Chance(0.4f) ? 2 : 1, .source = As(Source::BombAbove),
                  .hazard = s.number > 10 && rng.Chance(0.5f) ? -1 : As(Hazard::None), .baffleChance = 0.6f},
                 "bomb-pocket");
}

// Two shafts of grey balls under coloured ones, often mirror images.
Draft GreyRelay(Rng& rng, const LevelPlan& s) {
  return Compose(rng, s,
                 {.columns = 2, .source = As(Source::Grey), .hazard = rng.Chance(0.5f) ? As(Hazard::None) : -1,
                  .mirror = rng.Chance(0.5f), .trapChance = 0.3f},
                 "grey-relay");
}

// Coloured and grey chambers over a cup: both into the cup, then the cup.
Draft CupMix(Rng& rng, const LevelPlan& s) {
  return Compose(rng, s,
                 {.columns = s.difficulty > 0.3f && rng.Chance(0.4f) ? 3 : 2, .source = As(Source::Bin),
                  .hazard = s.difficulty > 0.2f && rng.Chance(0.5f) ? -1 : As(Hazard::None), .trapChance = 0.25f,
                  .cupChance = 1.0f},
                 "cup-mix");
}

// Three tiers of balls, the top one coloured: pull from the top down.
Draft Tower(Rng& rng, const LevelPlan& s) {
  LevelPlan small = s;
  small.radius = std::min(s.radius, 0.45f);
  return Compose(rng, small, {.columns = rng.Chance(0.3f) ? 2 : 1, .source = As(Source::Tower), .trapChance = 0.3f},
                 "tower");
}

// Two sources over two hazards, mirror images.
Draft Twins(Rng& rng, const LevelPlan& s) {
  return Compose(rng, s, {.columns = 2, .mirror = true, .trapChance = 0.2f, .cupChance = 0.2f}, "mirror");
}

// Anything goes: up to three sources, hazards and funnel pins, more with difficulty.
Draft Gauntlet(Rng& rng, const LevelPlan& s) {
  return Compose(rng, s,
                 {.forceGrey = s.difficulty > 0.3f && rng.Chance(0.6f), .forceBomb = rng.Chance(0.5f),
                  .trapChance = 0.15f + 0.35f * s.difficulty, .cupChance = 0.35f},
                 "gauntlet");
}

// One source over a roof of two slanted pins, each with a bomb at its foot.
Draft DoubleBomb(Rng& rng, const LevelPlan& s) {
  Draft d = Compose(rng, s, {.columns = 1, .hazard = As(Hazard::BombRamp), .mirror = true}, "double-bomb");
  return d;
}

// Two columns either side of a wall down to the funnel: two ways to the
// basket, each with its own hazard or none.
Draft Split(Rng& rng, const LevelPlan& s) {
  return Compose(rng, s,
                 {.columns = 2, .forceGrey = s.difficulty > 0.3f && rng.Chance(0.5f), .trapChance = 0.25f, .divider = true},
                 "split");
}

// Two storeys: coloured and grey chambers empty onto a floor across the frame
// whose neck is a pin; the balls meet there, then fall to the basket below.
Draft Storey(Rng& rng, const LevelPlan& s) {
  return Compose(rng, s,
                 {.columns = s.difficulty > 0.4f && rng.Chance(0.35f) ? 3 : 2, .source = As(Source::Bin),
                  .trapChance = 0.3f, .storey = true},
                 "storey");
}

// A bomb over a spike block on the funnel: pull its slant first and the
// spikes set it off where it lands; the balls follow once it is gone.
Draft SpikePit(Rng& rng, const LevelPlan& s) {
  return Compose(rng, s, {.columns = 1, .source = As(Source::Bin), .hazard = As(Hazard::BombRamp), .pitChance = 1},
                 "spike-pit");
}

}  // namespace

void RegisterComboArchetypes(std::vector<Archetype>& out) {
  out.push_back({"spike-pit", SpikePit});
  out.push_back({"bomb-grey", BombGrey});
  out.push_back({"bomb-pocket", BombPocket});
  out.push_back({"grey-relay", GreyRelay});
  out.push_back({"deflect-grey", DeflectGrey});
  out.push_back({"tower", Tower});
  out.push_back({"cup-mix", CupMix});
  out.push_back({"mirror", Twins});
  out.push_back({"gauntlet", Gauntlet});
  out.push_back({"double-bomb", DoubleBomb});
  out.push_back({"split", Split});
  out.push_back({"storey", Storey});
}

}  // namespace levelgen
