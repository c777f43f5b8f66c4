/*
 * Draws the background and then the world layer through a camera. DrawWorld has Collect walk the
 * node tree into a flat list of items, sorts them far to near, and has MakeView reduce the camera
 * to an affine pixel map. One WorldDrawer then takes each item in turn, drawing its shape first
 * and its particles over it. A shape ends up as a filled polygon, a sprite, a flat quad or a baked
 * texture from the DrawKit, most baked ones with a shadow copied underneath first. The draw
 * methods report what they really drew, and those results feed the stats.
 */
#include "frontend/WorldPass.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Visual.h"
#include "engine/World.h"

namespace frontend {

namespace {

using art::ArtKind;
using engine::ShapeKind;
using engine::ShapeStyle;

// World → area pixels (y down), an affine map read off the camera.
struct View {
  // o is where the world origin lands in the area; ex and ey are the pixel steps for one world
  // unit along x and along y.
  SDL_FPoint o, ex, ey;
  float ppu;  // pixels per world unit (vertical)
  SDL_FPoint Map(float x, float y) const { return {o.x + ex.x * x + ey.x * y, o.y + ex.y * x + ey.y * y}; }
  // Leaves out the origin, so it suits directions and axes; Map is for positions.
  SDL_FPoint Vec(float x, float y) const { return {ex.x * x + ey.x * y, ex.y * x + ey.y * y}; }
};

// Reads the map off three sample points at z = 0, so depth changes neither place nor size. Heights
// are flipped because the area counts y downwards. If (0,0) lands at (200,400) and (0,1) at
// (200,350), ey is (0,-50) and ppu is 50.
View MakeView(const engine::Camera& cam, float height) {
  auto s = [&](float x, float y) {
    engine::Vec3 p = cam.WorldToScreenPoint({x, y, 0});
    return SDL_FPoint{p.x, height - p.y};
  };
  SDL_FPoint o = s(0, 0), a = s(1, 0), b = s(0, 1);
  View v{o, {a.x - o.x, a.y - o.y}, {b.x - o.x, b.y - o.y}, 0};
  v.ppu = std::hypot(v.ey.x, v.ey.y);
  return v;
}

// What one node contributes. The matrix is kept from the walk: m.m[3] holds the position, whose z
// is the sort key, and m.m[0] and m.m[1] hold the local x and y axes.
struct Item {
  float z;
  int order;
  engine::Node* node;
  const engine::ShapeRenderer* shape;
  const engine::ParticleSystem* particles;
  engine::Mat4 m;
};

// An inactive node hides its whole subtree. A node gives at most one shape and one particle
// system; if several qualify, the last in component order wins.
void Collect(engine::Node* n, std::vector<Item>& out, int& order) {
  if (!n->activeSelf()) return;
  const engine::ShapeRenderer* shape = nullptr;
  const engine::ParticleSystem* ps = nullptr;
  for (const auto& c : n->components()) {
    if (!c->enabled()) continue;
    if (auto* s = dynamic_cast<const engine::ShapeRenderer*>(c.get()); s && s->visible && s->style != ShapeStyle::Marker)
      shape = s;
    else if (auto* p = dynamic_cast<const engine::ParticleSystem*>(c.get()); p && !p->particles().empty())
      ps = p;
  }
  // Nodes with nothing to draw add no item, yet their children are still visited. Parents are
  // listed before children, so at equal z a child is drawn over its parent.
  if (shape || ps) {
    engine::Mat4 m = n->localToWorld();
    out.push_back({m.m[3][2], order++, n, shape, ps, m});
  }
  for (engine::Node* child : n->children()) Collect(child, out, order);
}

// An exact comparison: a colour set to pure white on purpose counts as unset too, while 0.99 in
// one channel is kept as given.
bool IsDefaultWhite(engine::Color c) { return c == engine::Color{1, 1, 1, 1}; }

// Styles left at the default white get a colour that suits them.
engine::Color StyleColor(const engine::ShapeRenderer& s) {
  if (!IsDefaultWhite(s.color)) return s.color;
  switch (s.style) {
    case ShapeStyle::Wall: return {0.94f, 0.82f, 0.64f, 1};
    case ShapeStyle::Joint: return {0.82f, 0.68f, 0.52f, 1};
    case ShapeStyle::Pin: return {0.80f, 0.82f, 0.87f, 1};
    case ShapeStyle::Handle: return {0.98f, 0.76f, 0.28f, 1};
    case ShapeStyle::Basket: return {0.93f, 0.56f, 0.26f, 1};
    case ShapeStyle::Spikes: return {0.76f, 0.79f, 0.84f, 1};
    case ShapeStyle::Bomb: return {0.20f, 0.21f, 0.25f, 1};
    default: return s.color;
  }
}

// The baked look for a shape, or nullopt for shapes drawn as flat geometry.
std::optional<ArtKind> ArtFor(const engine::ShapeRenderer& s) {
  switch (s.style) {
    case ShapeStyle::Ball: return ArtKind::Gem;
    case ShapeStyle::Bomb: return ArtKind::Bomb;
    // A wall's look depends on its kind as well, so round walls are baked as balls and the rest as
    // slabs.
    case ShapeStyle::Wall: return s.kind == ShapeKind::Disc ? ArtKind::Ball : ArtKind::Slab;
    case ShapeStyle::Joint: return ArtKind::Pill;
    case ShapeStyle::Pin: return ArtKind::Rod;
    case ShapeStyle::Handle: return ArtKind::Knob;
    case ShapeStyle::Basket: return ArtKind::Basket;
    case ShapeStyle::Spikes: return ArtKind::Spikes;
    case ShapeStyle::Hand: return ArtKind::Hand;
    default: return s.kind == ShapeKind::Disc ? std::optional(ArtKind::FlatDisc) : std::nullopt;
  }
}

constexpr Uint8 kShadowAlpha = DrawKit::kShadowAlpha;
constexpr SDL_Color kOpaque{255, 255, 255, 255};

// SDL keeps these values on the texture until they are set again, so each copy sets its own, even
// when it wants no tint.
void Tint(SDL_Texture* t, SDL_Color c) {
  SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t, c.a);
}

// Copies a texture centred at c, sx/sy times its size. Near its baked size it
// is copied unscaled: the software renderer then blits instead of resampling,
// and the bake already rounded the size to whole pixels.
void CopyCentered(const DrawKit& kit, const CachedTexture& tex, SDL_FPoint c, float sx, float sy, SDL_Color tint) {
  // Bakes are rounded to whole pixels, an error of at most half a pixel. From 7 px up that is
  // under 8% (0.5 / 7 is about 0.07) and snaps to 1; a 3.4 px shape baked at 3 has a factor of
  // 1.13 and is still scaled.
  constexpr float kSnap = 0.08f;
  if (std::abs(sx - 1) < kSnap) sx = 1;
  if (std::abs(sy - 1) < kSnap) sy = 1;
  float w = static_cast<float>(tex.w) * sx, h = static_cast<float>(tex.h) * sy;
  Tint(tex.texture, tint);
  SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
  // A whole-pixel rectangle of exactly the source's size is what lets the software renderer blit.
  // Otherwise the fractional position is kept.
  if (kit.software && sx == 1 && sy == 1) {
    SDL_Rect whole{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), tex.w, tex.h};
    SDL_RenderCopy(kit.sdl, tex.texture, &tex.src, &whole);
    return;
  }
  SDL_RenderCopyF(kit.sdl, tex.texture, &tex.src, &dst);
}

// Where drop shadows fall: down and a little to the right of the shape.
struct Shadow {
  float dx, dy;
};

class WorldDrawer {
 public:
  WorldDrawer(DrawKit& kit, const View& view) : kit_(kit), view_(view) {
    // The shadow drops by a tenth of a world unit, rounded and held between 1 and 6 px. At 34 px
    // per unit that is 3 px down and 1.8 px to the right.
    float s = std::clamp(std::round(view.ppu * 0.10f), 1.0f, 6.0f);
    shadow_ = {s * 0.6f, s};
  }

  // Returns true only when something was drawn, which is what DrawWorld counts. The axes keep just
  // their x and y parts, so a shape tipped out of the plane gets shorter on screen.
  bool DrawShape(const engine::ShapeRenderer& s, const engine::Mat4& m) {
    SDL_FPoint c = view_.Map(m.m[3][0], m.m[3][1]);
    SDL_FPoint ax = view_.Vec(m.m[0][0], m.m[0][1]);
    SDL_FPoint ay = view_.Vec(m.m[1][0], m.m[1][1]);
    float w = std::hypot(ax.x, ax.y), h = std::hypot(ay.x, ay.y);
    // Both sides must be under half a pixel to skip the shape; a long, very thin bar is still
    // drawn.
    if (w < 0.5f && h < 0.5f) return false;
    // The reach is generous: a 100 × 20 box has a half diagonal of about 51 px but is tested with
    // 96 px plus the shadow. Polygon points may lie far outside the unit square, so DrawPolygon
    // tests its own bounds.
    if (s.kind != ShapeKind::Polygon && Culled(c, (w + h) * 0.8f + shadow_.dy)) return false;
    engine::Color color = StyleColor(s);
    if (s.kind == ShapeKind::Polygon) return DrawPolygon(s, m, color);
    if (s.kind == ShapeKind::Sprite) return DrawSprite(s, c, ax, ay);
    std::optional<ArtKind> kind = ArtFor(s);
    if (!kind) {
      SDL_FPoint q[4];
      Corners(c, ax, ay, 0.5f, 0.5f, q);
      FillQuad(kit_.sdl, q, ToSdl(color));
      return true;
    }
    bool round = s.kind == ShapeKind::Disc || *kind == ArtKind::Ball || *kind == ArtKind::Gem || *kind == ArtKind::Bomb ||
                 *kind == ArtKind::FlatDisc;
    if (round) {
      // A sphere looks round from every side: its size is its 3-D scale, not the
      // projection of an axis the ball's spin may have tipped out of the plane.
      float sx = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1] + m.m[0][2] * m.m[0][2]);
      float sy = std::sqrt(m.m[1][0] * m.m[1][0] + m.m[1][1] * m.m[1][1] + m.m[1][2] * m.m[1][2]);
      // The longer axis sets the diameter, so uneven scales still give a circle: scales 1.5 and 1
      // at 40 px per unit give 60 px.
      float d = std::max(sx, sy) * view_.ppu;
      return DrawUpright(*kind, color, c, d, d, *kind == ArtKind::Gem ? static_cast<int>(s.mark) : 0);
    }
    return DrawBox(*kind, color, c, ax, ay, w, h);
  }

  int DrawParticles(const engine::ParticleSystem& ps) {
    int drawn = 0;
    for (const auto& p : ps.particles()) {
      SDL_FPoint c = view_.Map(p.position.x, p.position.y);
      // At least 2 px, so that small particles do not vanish.
      float d = std::max(2.0f, p.size * view_.ppu);
      if (Culled(c, d)) continue;
      // Age is taken as a share of life, so the ramp from 0.6 to 1.0 covers the last 40% however
      // long the life is. A life of zero or less counts as fully aged, which also avoids a
      // division by zero.
      float fade = 1 - art::Smooth(0.6f, 1.0f, p.life > 0 ? p.age / p.life : 1);
      if (fade <= 0) continue;
      int px = static_cast<int>(std::lround(d));
      // The dot is baked white and coloured by the tint, so particles of every colour can use one
      // bake per pixel size.
      const CachedTexture* t = kit_.Art(ArtKind::Dot, {1, 1, 1, 1}, px, px);
      if (!t) continue;
      SDL_Color tint = ToSdl({p.color.r, p.color.g, p.color.b, p.color.a * fade});
      CopyCentered(kit_, *t, c, d / static_cast<float>(px), d / static_cast<float>(px), tint);
      ++drawn;
    }
    return drawn;
  }

 private:
  // Tests the square around c, so something just off a corner may still be drawn; nothing that
  // reaches into the area is dropped.
  bool Culled(SDL_FPoint c, float radius) const {
    return c.x + radius < 0 || c.y + radius < 0 || c.x - radius > static_cast<float>(kit_.width) ||
           c.y - radius > static_cast<float>(kit_.height);
  }

  // Fills q clockwise from the top left as the shape sees itself. hx and hy are fractions of the
  // axes, 0.5 being the shape's own edge. With c (100,100), ax (40,0), ay (0,-20) and halves of
  // 0.5, q[0] is (80,90).
  static void Corners(SDL_FPoint c, SDL_FPoint ax, SDL_FPoint ay, float hx, float hy, SDL_FPoint (&q)[4]) {
    // Texture top is the shape's local +y.
    q[0] = {c.x - ax.x * hx + ay.x * hy, c.y - ax.y * hx + ay.y * hy};
    q[1] = {c.x + ax.x * hx + ay.x * hy, c.y + ax.y * hx + ay.y * hy};
    q[2] = {c.x + ax.x * hx - ay.x * hy, c.y + ax.y * hx - ay.y * hy};
    q[3] = {c.x - ax.x * hx - ay.x * hy, c.y - ax.y * hx - ay.y * hy};
  }

  // Balls and bombs keep their light from the upper left however they spin.
  // variant: a Gem's symbol.
  bool DrawUpright(ArtKind kind, engine::Color color, SDL_FPoint c, float w, float h, int variant) {
    int kw = std::max(1, static_cast<int>(std::lround(w))), kh = std::max(1, static_cast<int>(std::lround(h)));
    // A bomb is baked square on its longer side and scaled by one factor below, so it cannot be
    // stretched.
    if (kind == ArtKind::Bomb) kh = kw = std::max(kw, kh);
    // A flat disc is one white bake tinted per draw; the other kinds have their colour baked in
    // and are copied untinted.
    bool tinted = kind == ArtKind::FlatDisc;
    const CachedTexture* t = kit_.Art(kind, tinted ? engine::Color{1, 1, 1, 1} : color, kw, kh, 0, variant);
    if (!t) return false;
    float sx = w / static_cast<float>(kw), sy = h / static_cast<float>(kh);
    if (kind == ArtKind::Bomb) sx = sy = std::max(w, h) / static_cast<float>(kw);
    // The shadow goes down first so the shape covers it. Flat discs cast none, and a missing
    // shadow does not stop the shape itself.
    if (!tinted)
      if (const CachedTexture* sh = kit_.Shadow(kind, color, kw, kh, 0, variant)) CopyCentered(kit_, *sh, {c.x + shadow_.dx, c.y + shadow_.dy}, sx, sy, kOpaque);
    CopyCentered(kit_, *t, c, sx, sy, tinted ? ToSdl(color) : kOpaque);
    return true;
  }

  // Tries three ways in order: an upright bake copied straight, a bake made already turned, and,
  // for what neither can show, the bake stretched over a quad.
  bool DrawBox(ArtKind kind, engine::Color color, SDL_FPoint c, SDL_FPoint ax, SDL_FPoint ay, float w, float h) {
    constexpr float kTol = 0.01f;
    // An axis may stray by 1% of its length, a little over half a degree, and still count as
    // aligned.
    bool level = std::abs(ax.y) <= kTol * w && std::abs(ay.x) <= kTol * h;
    bool upright = level && ax.x > 0 && ay.y < 0;
    bool quarter = std::abs(ax.x) <= kTol * w && std::abs(ay.y) <= kTol * h;
    // Kinds that look the same after a quarter turn may lie any way along the screen axes; others
    // must stand upright. For a 120 × 20 bar on its end the sums below give a 20 × 120 bake.
    if ((art::QuarterTurnSymmetric(kind) && (level || quarter)) || upright) {
      // Axis-aligned on screen: bake at the on-screen size and copy.
      float bw = std::abs(ax.x) + std::abs(ay.x), bh = std::abs(ax.y) + std::abs(ay.y);
      int kw = std::max(1, static_cast<int>(std::lround(bw))), kh = std::max(1, static_cast<int>(std::lround(bh)));
      const CachedTexture* t = kit_.Art(kind, color, kw, kh);
      if (!t) return false;
      float sx = bw / static_cast<float>(kw), sy = bh / static_cast<float>(kh);
      if (const CachedTexture* sh = kit_.Shadow(kind, color, kw, kh)) CopyCentered(kit_, *sh, {c.x + shadow_.dx, c.y + shadow_.dy}, sx, sy, kOpaque);
      CopyCentered(kit_, *t, c, sx, sy, kOpaque);
      return true;
    }
    bool symmetric = art::QuarterTurnSymmetric(kind);
    // The dot product over w * h is the cosine between the axes, so they may be about 1.1 degrees
    // off a right angle.
    bool orthogonal = std::abs(ax.x * ay.x + ax.y * ay.y) <= 0.02f * w * h;
    bool mirrored = ax.x * ay.y - ax.y * ay.x > 0;  // y down: an unmirrored frame gives a negative cross
    int kw = std::max(1, static_cast<int>(std::lround(w))), kh = std::max(1, static_cast<int>(std::lround(h)));
    // A bake can be turned but not mirrored, so a mirrored shape passes only if its kind is
    // symmetric.
    if (orthogonal && (!mirrored || symmetric)) {
      // Turned: bake the shape already turned (to a quarter degree) and copy it.
      float turn = std::atan2(ax.y, ax.x) * engine::kRadToDeg;
      if (symmetric) {
        // A half turn looks the same; keep the light on the upper side.
        if (turn > 90) turn -= 180;
        // Leaves the turn above -90 and up to 90: 135 becomes -45, and -90 becomes 90.
        if (turn <= -90) turn += 180;
      }
      // Limits how many bakes a slowly turning shape asks for: 33.4 degrees uses the one for 33.5.
      turn = std::round(turn * 4) / 4;
      const CachedTexture* t = kit_.Art(kind, color, kw, kh, turn);
      if (!t) return false;
      if (const CachedTexture* sh = kit_.Shadow(kind, color, kw, kh, turn)) CopyCentered(kit_, *sh, {c.x + shadow_.dx, c.y + shadow_.dy}, 1, 1, kOpaque);
      CopyCentered(kit_, *t, c, 1, 1, kOpaque);
      return true;
    }
    // Skewed or mirrored: map the unturned bake onto the quad.
    const CachedTexture* t = kit_.Art(kind, color, kw, kh);
    if (!t) return false;
    // The texture can be larger than the size asked for, so the quad grows by the same ratio and
    // the shape inside keeps its place. A 110 px texture for a 100 px shape gives 0.55 instead of
    // 0.5.
    float hx = 0.5f * static_cast<float>(t->w) / static_cast<float>(kw);
    float hy = 0.5f * static_cast<float>(t->h) / static_cast<float>(kh);
    SDL_FPoint q[4];
    Corners({c.x + shadow_.dx, c.y + shadow_.dy}, ax, ay, hx, hy, q);
    Tint(t->texture, {255, 255, 255, 255});
    // Black at the shadow's alpha turns the same bake into its own silhouette.
    DrawTexturedQuad(kit_.sdl, *t, q, {0, 0, 0, kShadowAlpha});
    Corners(c, ax, ay, hx, hy, q);
    DrawTexturedQuad(kit_.sdl, *t, q, {255, 255, 255, 255});
    return true;
  }

  bool DrawPolygon(const engine::ShapeRenderer& s, const engine::Mat4& m, engine::Color color) {
    if (s.polygon.size() < 3) return false;
    std::vector<SDL_FPoint> pts;
    pts.reserve(s.polygon.size());
    // The bounds start inside out, so the first point sets all four.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& p : s.polygon) {
      engine::Vec3 w = m.TransformPoint({p.x, p.y, 0});
      SDL_FPoint q = view_.Map(w.x, w.y);
      x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
      pts.push_back(q);
    }
    if (x1 < 0 || y1 < 0 || x0 > static_cast<float>(kit_.width) || y0 > static_cast<float>(kit_.height)) return false;
    // Plain polygons are one flat colour; the other styles get a shadow, a top-to-bottom gradient
    // and an outline.
    bool styled = s.style != ShapeStyle::Plain;
    if (styled) {
      std::vector<SDL_FPoint> shadow = pts;
      for (auto& p : shadow) p = {p.x + shadow_.dx, p.y + shadow_.dy};
      FillPolygon(kit_.sdl, shadow, {0, 0, 0, kShadowAlpha}, {0, 0, 0, kShadowAlpha});
    }
    // Brightening is capped at 1: a channel of 0.5 becomes 0.6, while 0.9 would reach 1.048 and
    // stops at 1.
    engine::Color top = styled ? engine::Color{std::min(1.0f, color.r * 1.12f + 0.04f), std::min(1.0f, color.g * 1.12f + 0.04f),
                                               std::min(1.0f, color.b * 1.12f + 0.04f), color.a}
                               : color;
    engine::Color bottom = styled ? Darker(color, 0.84f) : color;
    FillPolygon(kit_.sdl, pts, ToSdl(top), ToSdl(bottom));
    // Stroked last so it lies over the fill's edge; at 40 px per unit the line is 2.8 px wide.
    if (styled) StrokeLoop(kit_.sdl, pts, std::max(1.5f, view_.ppu * 0.07f), ToSdl(Darker(color, 0.55f)));
    return true;
  }

  bool DrawSprite(const engine::ShapeRenderer& s, SDL_FPoint c, SDL_FPoint ax, SDL_FPoint ay) {
    if (s.sprite.empty() || !kit_.sprites) return false;
    const CachedTexture* t = kit_.sprites->Get(s.sprite);
    if (!t) return false;
    SDL_FPoint q[4];
    Corners(c, ax, ay, 0.5f, 0.5f, q);
    Tint(t->texture, {255, 255, 255, 255});
    // The tint is the shape's own colour, not StyleColor's, so a sprite left white shows its image
    // unchanged whatever its style.
    DrawTexturedQuad(kit_.sdl, t->texture, q, ToSdl(s.color));
    return true;
  }

  DrawKit& kit_;
  View view_;
  Shadow shadow_;
};

}  // namespace

void DrawBackground(const engine::Camera* camera, DrawKit& kit) {
  engine::Color bg = camera ? camera->backgroundColor : engine::Color{0.1f, 0.1f, 0.12f, 1};
  // Opaque whatever the camera says, so the background replaces what was in the area.
  bg.a = 1;
  const CachedTexture* t = kit.Art(art::ArtKind::Background, bg, kit.width, kit.height);
  if (!t) {
    SDL_Color c = ToSdl(bg);
    SDL_SetRenderDrawColor(kit.sdl, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(kit.sdl, nullptr);
    return;
  }
  // Copies the texels over the area without blending.
  SDL_SetTextureBlendMode(t->texture, SDL_BLENDMODE_NONE);
  // One texel per 2 × 2 block of the area (art::BakeSurface); the odd last row
  // or column falls outside the area's clip.
  SDL_SetTextureScaleMode(t->texture, SDL_ScaleModeNearest);
  SDL_Rect dst{0, 0, 2 * t->w, 2 * t->h};
  SDL_RenderCopy(kit.sdl, t->texture, nullptr, &dst);
}

WorldPassStats DrawWorld(engine::World& world, const engine::Camera& camera, DrawKit& kit) {
  std::vector<Item> items;
  int order = 0;
  for (engine::Node* root : world.roots()) Collect(root, items, order);
  // Far first; smaller z is nearer the camera. Ties keep scene order.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z > b.z; });
  View view = MakeView(camera, static_cast<float>(kit.height));
  WorldDrawer drawer(kit, view);
  WorldPassStats stats;
  for (const Item& it : items) {
    // A node's particles follow its shape directly, so they lie over it but under the items sorted
    // after it.
    if (it.shape && drawer.DrawShape(*it.shape, it.m)) ++stats.shapes;
    if (it.particles) stats.particles += drawer.DrawParticles(*it.particles);
  }
  return stats;
}

}  // namespace frontend
