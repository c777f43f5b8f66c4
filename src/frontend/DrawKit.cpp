/*
 * Bakes shapes into cached textures and turns quads, polygons, outlines and radial fills into
 * triangles for SDL. Art looks a shape up by a key of everything that shapes its pixels and bakes
 * it on a miss; Shadow finds the second half of that same bake, going through Art when it is not
 * there yet. Both share the texture cache and the time limit that MayBake checks, so either can
 * return null. The free functions keep no state: they build vertex and index lists in screen
 * coordinates and hand them to SDL_RenderGeometry.
 */
#include "frontend/DrawKit.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {
// Clamping comes first because a value above 1 would wrap in the cast; rounding takes 0.5 (127.5)
// to 128.
Uint8 To8(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The variant sits above the low 8 bits of kind, so the two stay distinct only while kind values
// are below 256. Colours are compared after rounding to 8 bits and turns in hundredths of a degree
// (12.5 becomes 1250), so requests closer than that share one bake.
ArtKey KeyOf(art::ArtKind kind, SDL_Color c, int w, int h, float turn, int variant) {
  ArtKey key;
  key.kind = static_cast<int>(kind) | (variant << 8);
  key.rgba = (static_cast<std::uint32_t>(c.r) << 24) | (static_cast<std::uint32_t>(c.g) << 16) |
             (static_cast<std::uint32_t>(c.b) << 8) | c.a;
  key.w = w;
  key.h = h;
  key.turned = turn != 0;
  if (key.turned) key.turnHundredths = static_cast<int>(std::lround(turn * 100));
  return key;
}

// Twice the signed area of o, a, b: positive when the turn is clockwise on a y-down screen, zero
// when the points are in line.
float Cross(SDL_FPoint o, SDL_FPoint a, SDL_FPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Works for either winding, since only mixed signs mean outside. A point on an edge gives a zero
// and counts as inside.
bool InTriangle(SDL_FPoint p, SDL_FPoint a, SDL_FPoint b, SDL_FPoint c) {
  float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}
}  // namespace

SDL_Color ToSdl(engine::Color c) { return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)}; }
art::Rgba ToRgba(engine::Color c) { return {c.r, c.g, c.b, c.a}; }
engine::Color Darker(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

namespace {
// Kinds excluded here are cached as a single texture, and Shadow returns null for them without
// baking.
bool CastsShadow(art::ArtKind k) {
  return k != art::ArtKind::FlatDisc && k != art::ArtKind::Dot && k != art::ArtKind::Circle && k != art::ArtKind::Background;
}

// Black pixels with the source's alpha scaled down: 255 becomes kShadowAlpha, 0 stays 0. Alpha is
// read from the top byte, so the source must be a 32-bit surface laid out like ARGB8888.
SDL_Surface* ShadowOf(SDL_Surface* s) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  for (int y = 0; y < s->h; ++y) {
    const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
    auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch);
    for (int x = 0; x < s->w; ++x) dst[x] = ((src[x] >> 24) * DrawKit::kShadowAlpha / 255) << 24;
  }
  return out;
}

// The shape and its shadow side by side in one texture, so that the two copies
// (and those of every shape drawn from the same bake) go to the GPU as one
// draw. Each keeps a border of its own edge pixels: filtering at its edges
// reads what clamping at the edge of a texture of its own would.
constexpr int kPairBorder = 1;

// Both inputs must have the same size, as only the body's is read; the caller still owns them. A
// 10x6 shape gives cells 12 wide and a 24x8 texture, with the body at (1,1) and the shadow at
// (13,1).
SDL_Surface* PairOf(SDL_Surface* body, SDL_Surface* shadow) {
  const int w = body->w, h = body->h, cellW = w + 2 * kPairBorder;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 2 * cellW, h + 2 * kPairBorder, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  for (int cell = 0; cell < 2; ++cell) {
    const SDL_Surface* from = cell == 0 ? body : shadow;
    for (int y = 0; y < out->h; ++y) {
      // Border rows repeat the nearest real row: y = 0 reads row 0, and the last y reads row h -
      // 1. Columns do the same below.
      const int sy = std::clamp(y - kPairBorder, 0, h - 1);
      const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from->pixels) + static_cast<std::ptrdiff_t>(sy) * from->pitch);
      auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch) + cell * cellW;
      for (int x = 0; x < cellW; ++x) dst[x] = src[std::clamp(x - kPairBorder, 0, w - 1)];
    }
  }
  return out;
}
}  // namespace

// The deadline is a performance counter value, with 0 meaning no limit. Each refusal is counted in
// deferred.
bool DrawKit::MayBake() {
  if (bakeDeadline == 0 || SDL_GetPerformanceCounter() < bakeDeadline) return true;
  ++deferred;
  return false;
}

// Returns null when the bake has to wait; nothing is cached then, so a later call with the same
// arguments tries again.
const CachedTexture* DrawKit::Art(art::ArtKind kind, engine::Color color, int w, int h, float turnDegrees, int variant) {
  // Clamped before the key is made, so a 0x0 request shares the 1x1 entry. Shadow must clamp alike
  // or its keys would not match.
  w = std::clamp(w, 1, 4096);
  h = std::clamp(h, 1, 4096);
  SDL_Color c = ToSdl(color);
  ArtKey key = KeyOf(kind, c, w, h, turnDegrees, variant);
  if (const CachedTexture* t = shapes->Find(key)) return t;
  if (!MayBake()) return nullptr;
  // Baked from the rounded colour, not the one passed in, so the picture does not depend on which
  // of several colours with the same key came first.
  art::Rgba rgba{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
  SDL_Surface* surface = art::BakeSurface(kind, rgba, w, h, turnDegrees, variant);
  if (!surface || !CastsShadow(kind)) return shapes->Put(key, surface);
  SDL_Surface* shadow = ShadowOf(surface);
  SDL_Surface* pair = shadow ? PairOf(surface, shadow) : nullptr;
  // The rectangles below need the baked size, so it is read before the surface is freed.
  const int sw = surface->w, sh = surface->h;
  SDL_FreeSurface(shadow);
  // The shadow is optional: if it or the pair could not be made, the shape is cached alone.
  if (!pair) return shapes->Put(key, surface);
  SDL_FreeSurface(surface);
  const int cellW = sw + 2 * kPairBorder;
  return shapes->PutPair(key, pair, {kPairBorder, kPairBorder, sw, sh}, {cellW + kPairBorder, kPairBorder, sw, sh});
}

const CachedTexture* DrawKit::Shadow(art::ArtKind kind, engine::Color color, int w, int h, float turnDegrees,
                                     int variant) {
  w = std::clamp(w, 1, 4096);
  h = std::clamp(h, 1, 4096);
  ArtKey key = KeyOf(kind, ToSdl(color), w, h, turnDegrees, variant);
  if (const CachedTexture* t = shapes->FindSecond(key)) return t;
  // Baking the shape is what creates its shadow, hence the second lookup after Art.
  if (!CastsShadow(kind) || !Art(kind, color, w, h, turnDegrees, variant)) return nullptr;
  return shapes->FindSecond(key);
}

// Corners go top-left, top-right, bottom-right, bottom-left of the texture, which is used whole.
void DrawTexturedQuad(SDL_Renderer* r, SDL_Texture* tex, const SDL_FPoint (&q)[4], SDL_Color tint) {
  static const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {q[i], tint, uv[i]};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, tex, v, 4, idx, 6);
}

// Maps only the entry's own part of a shared texture. For a 10x6 body in a 24x8 pair, u runs from
// 1/24 to 11/24 and v from 1/8 to 7/8.
void DrawTexturedQuad(SDL_Renderer* r, const CachedTexture& tex, const SDL_FPoint (&q)[4], SDL_Color tint) {
  const float tw = static_cast<float>(tex.textureW), th = static_cast<float>(tex.textureH);
  const float u0 = static_cast<float>(tex.src.x) / tw, v0 = static_cast<float>(tex.src.y) / th;
  const float u1 = static_cast<float>(tex.src.x + tex.src.w) / tw, v1 = static_cast<float>(tex.src.y + tex.src.h) / th;
  const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {q[i], tint, uv[i]};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, tex.texture, v, 4, idx, 6);
}

void FillQuad(SDL_Renderer* r, const SDL_FPoint (&q)[4], SDL_Color color) {
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {q[i], color, {0, 0}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, nullptr, v, 4, idx, 6);
}

// Returns indices into poly, three per triangle and n - 2 triangles for a simple outline; empty
// below three points.
std::vector<int> Triangulate(const std::vector<SDL_FPoint>& poly) {
  std::vector<int> out;
  int n = static_cast<int>(poly.size());
  if (n < 3) return out;
  std::vector<int> idx(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) idx[static_cast<std::size_t>(i)] = i;
  float area = 0;
  for (int i = 0; i < n; ++i) {
    const auto& a = poly[static_cast<std::size_t>(i)];
    const auto& b = poly[static_cast<std::size_t>((i + 1) % n)];
    area += a.x * b.y - b.x * a.y;
  }
  // The sum is twice the signed area; its sign lets the corner test below accept outlines of
  // either winding.
  float sign = area >= 0 ? 1.0f : -1.0f;
  // Ear clipping: fine for the handful of points a basket or wall outline has.
  int guard = n * n + 8;
  while (idx.size() > 3 && guard-- > 0) {
    bool clipped = false;
    for (std::size_t i = 0; i < idx.size(); ++i) {
      int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      SDL_FPoint a = poly[static_cast<std::size_t>(ia)], b = poly[static_cast<std::size_t>(ib)], c = poly[static_cast<std::size_t>(ic)];
      // Zero is skipped too, so a point in line with its neighbours is never clipped as an ear.
      if (Cross(a, b, c) * sign <= 0) continue;  // reflex corner
      bool blocked = false;
      for (int j : idx) {
        if (j == ia || j == ib || j == ic) continue;
        if (InTriangle(poly[static_cast<std::size_t>(j)], a, b, c)) {
          blocked = true;
          break;
        }
      }
      if (blocked) continue;
      out.insert(out.end(), {ia, ib, ic});
      // The erase shifts the remaining corners, so the search restarts from the first one.
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // degenerate outline: draw what was found
  }
  if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}

// The gradient runs from the smallest y (top) to the largest (bottom). Vertices keep poly's order,
// so Triangulate's indices fit them unchanged.
void FillPolygon(SDL_Renderer* r, const std::vector<SDL_FPoint>& poly, SDL_Color top, SDL_Color bottom) {
  std::vector<int> tris = Triangulate(poly);
  if (tris.empty()) return;
  float y0 = poly[0].y, y1 = poly[0].y;
  for (const auto& p : poly) {
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  std::vector<SDL_Vertex> v(poly.size());
  for (std::size_t i = 0; i < poly.size(); ++i) {
    // With y from 10 to 30, a point at 15 gets t = 0.25. An outline with no height takes the top
    // colour instead of dividing by zero.
    float t = y1 > y0 ? (poly[i].y - y0) / (y1 - y0) : 0;
    auto lerp = [t](Uint8 a, Uint8 b) { return static_cast<Uint8>(std::lround(a + (b - a) * t)); };
    v[i] = {poly[i], {lerp(top.r, bottom.r), lerp(top.g, bottom.g), lerp(top.b, bottom.b), lerp(top.a, bottom.a)}, {0, 0}};
  }
  SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), tris.data(), static_cast<int>(tris.size()));
}

// Draws one quad per edge, including the closing one from the last point to the first.
void StrokeLoop(SDL_Renderer* r, const std::vector<SDL_FPoint>& poly, float width, SDL_Color color) {
  std::size_t n = poly.size();
  if (n < 2) return;
  float hw = width / 2;
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  v.reserve(n * 4);
  for (std::size_t i = 0; i < n; ++i) {
    SDL_FPoint a = poly[i], b = poly[(i + 1) % n];
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::hypot(dx, dy);
    // Repeated points have no direction and would divide by almost zero. Since edges can be
    // skipped, base comes from v.size(), not from i.
    if (len < 1e-3f) continue;
    // Extend each segment by half the width so corners close.
    float ux = dx / len * hw, uy = dy / len * hw;
    // The edge direction turned a quarter, still half a width long. For width 4, the edge (0,0) to
    // (10,0) covers x from -2 to 12 and y from -2 to 2.
    float nx = -uy, ny = ux;
    int base = static_cast<int>(v.size());
    v.push_back({{a.x - ux + nx, a.y - uy + ny}, color, {0, 0}});
    v.push_back({{b.x + ux + nx, b.y + uy + ny}, color, {0, 0}});
    v.push_back({{b.x + ux - nx, b.y + uy - ny}, color, {0, 0}});
    v.push_back({{a.x - ux - nx, a.y - uy - ny}, color, {0, 0}});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  if (!idx.empty()) SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

// A triangle fan around the centre: a fraction of 0.25 fills from the top to the middle of the
// right side.
void FillRadial(SDL_Renderer* r, SDL_Texture* tex, SDL_FRect rect, float fraction, SDL_Color color) {
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  if (fraction <= 0 || rect.w <= 0 || rect.h <= 0) return;
  float cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2;
  // Angles from the top, clockwise on screen; each ray meets the rectangle's edge.
  auto edgePoint = [&](float a) {
    float dx = std::sin(a), dy = -std::cos(a);
    float sx = std::abs(dx) > 1e-6f ? (rect.w / 2) / std::abs(dx) : 1e9f;
    float sy = std::abs(dy) > 1e-6f ? (rect.h / 2) / std::abs(dy) : 1e9f;
    // The nearer side is the one the ray hits first; 1e9 rules out sides the ray runs parallel to.
    float s = std::min(sx, sy);
    return SDL_FPoint{cx + dx * s, cy + dy * s};
  };
  constexpr float kTwoPi = 6.2831853f;
  float end = fraction * kTwoPi;
  std::vector<float> angles;
  constexpr int kSteps = 48;
  for (int i = 0; i <= kSteps; ++i) angles.push_back(end * static_cast<float>(i) / kSteps);
  // Include the corners so the edge stays straight between samples.
  float corner = std::atan2(rect.w / 2, rect.h / 2);
  for (float c : {corner, kTwoPi / 2 - corner, kTwoPi / 2 + corner, kTwoPi - corner})
    if (c < end) angles.push_back(c);
  // The corners were appended last, and the fan needs its rim points in sweep order.
  std::sort(angles.begin(), angles.end());
  std::vector<SDL_Vertex> v;
  auto vertex = [&](SDL_FPoint p) {
    // Texture coordinates follow the position in the rectangle, so a growing fraction uncovers the
    // picture without stretching it.
    SDL_FPoint uv{(p.x - rect.x) / rect.w, (p.y - rect.y) / rect.h};
    v.push_back({p, color, uv});
  };
  vertex({cx, cy});
  for (float a : angles) vertex(edgePoint(a));
  std::vector<int> idx;
  for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
  SDL_RenderGeometry(r, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

}  // namespace frontend
