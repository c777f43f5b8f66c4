/*
 * Draws the interface over the scene and answers colour questions about it. DrawUi gathers the
 * canvases, sorts them by sortingOrder and has one UiDrawer walk each tree, parents before
 * children, so later nodes paint over earlier ones. The walk hands the press transform down by
 * value, while the current clip rectangle lives in the drawer and is restored after each mask.
 * Textures come from the caches in DrawKit. EdgeColour makes a similar walk without drawing, and
 * TextBackdrop climbs from a label towards the root to find what it is read against.
 */
#include "frontend/UiPass.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "frontend/Contrast.h"
#include "frontend/Fonts.h"

namespace frontend {

namespace {

// Look of a button under the pointer.
constexpr float kPressedShade = 0.8f;
// Applied about the button's centre: one 200 units wide is drawn 192 wide, 4 units in from each
// side.
constexpr float kPressedScale = 0.96f;
// Buttons that cannot be pressed are greyed and half transparent.
constexpr float kDisabledShade = 0.78f, kDisabledAlpha = 0.5f;

// How a node's image is drawn: darker while pressed, greyed when it cannot be pressed.
struct ImageLook {
  float shade = 1, alpha = 1;
  bool pressed = false;
};

// Being disabled wins over being pressed, so such a button does not shrink. The look covers the
// node's own image only; children do not inherit the shade or alpha.
ImageLook LookOf(const engine::Node& n) {
  ImageLook look;
  if (auto* button = n.GetComponent<engine::Button>(); button && button->enabled()) {
    if (!button->interactable) {
      look.shade = kDisabledShade;
      look.alpha = kDisabledAlpha;
    } else if (button->pressed) {
      look.shade = kPressedShade;
      look.pressed = true;
    }
  }
  return look;
}

// Outline of a label that needs one, pixels per pixel of font size.
constexpr float kOutlineShare = 0.06f;

// Render-only transform of pressed buttons: canvas point p → p * k + t.
struct Press {
  // The defaults leave points where they are. Scaling that by 0.96 about (100, 50) gives tx = 4
  // and ty = 2, and the centre stays put: 100 * 0.96 + 4 = 100.
  float k = 1, tx = 0, ty = 0;
  engine::Rect Apply(engine::Rect r) const { return {r.x * k + tx, r.y * k + ty, r.w * k, r.h * k}; }
  /// This transform followed by a scale s about canvas point c.
  Press Then(float s, engine::Vec2 c) const { return {k * s, (tx - c.x) * s + c.x, (ty - c.y) * s + c.y}; }
};

// The search ends at the first canvas on a branch. A canvas nested inside it gets no entry, so its
// sortingOrder has no effect and it is drawn with the outer tree. A disabled canvas ends the
// search too, which hides everything below it.
void FindCanvases(engine::Node* n, std::vector<std::pair<int, engine::Node*>>& out) {
  if (!n->activeSelf()) return;
  if (auto* c = n->GetComponent<engine::Canvas>()) {
    if (c->enabled()) out.push_back({c->sortingOrder, n});
    return;
  }
  for (engine::Node* child : n->children()) FindCanvases(child, out);
}

class UiDrawer {
 public:
  UiDrawer(DrawKit& kit, engine::Color scene)
      : kit_(kit), scene_(scene), sx_(static_cast<float>(kit.width) / engine::kCanvasWidth), sy_(static_cast<float>(kit.height) / engine::kCanvasHeight),
        clip_{0, 0, kit.width, kit.height} {}

  // A node without a RectTransform draws nothing itself, but its children are still visited.
  // Within a node the order is image, slider, text, then children.
  void Tree(engine::Node* n, Press press) {
    if (!n->activeSelf()) return;
    if (auto* rt = n->GetComponent<engine::RectTransform>()) {
      const ImageLook look = LookOf(*n);
      const float shade = look.shade, alpha = look.alpha;
      // The centre is taken after the ancestors' presses, so a pressed button inside another
      // shrinks about the place where it is really drawn.
      if (look.pressed) press = press.Then(kPressedScale, press.Apply(rt->CanvasRect()).Center());
      engine::Rect canvas = press.Apply(rt->CanvasRect());
      // The node's own size, before outer scales: if it is 100 high and its canvas rectangle is 50
      // high, scale becomes 0.5.
      engine::Vec2 size = rt->Size();
      // How much ancestors' scales (and presses) shrink or grow this node.
      float scale = size.y > 0 ? canvas.h / size.y : (size.x > 0 ? canvas.w / size.x : 1);
      SDL_FRect px = ToPixels(canvas);
      if (auto* img = n->GetComponent<engine::Image>(); img && img->enabled()) DrawImage(*img, px, shade, alpha, scale);
      if (auto* sl = n->GetComponent<engine::Slider>(); sl && sl->enabled()) DrawSlider(*sl, px);
      if (auto* txt = n->GetComponent<engine::Text>(); txt && txt->enabled()) DrawText(*txt, size, scale, px);
      if (auto* mask = n->GetComponent<engine::RectMask>(); mask && mask->enabled()) {
        // The node's own image and text are already drawn, so the mask cuts only its children.
        // ClipChildren walks them, hence the return.
        ClipChildren(n, press, px);
        return;
      }
    }
    for (engine::Node* child : n->children()) Tree(child, press);
  }

  UiPassStats stats;

 private:
  // The subtree inside the node's pixel rectangle (within any outer mask).
  void ClipChildren(engine::Node* n, Press press, SDL_FRect px) {
    // Rounded outwards so that partly covered pixels still show: x = 10.4 with width 5.2 runs from
    // 10 to 16.
    SDL_Rect r{static_cast<int>(std::floor(px.x)), static_cast<int>(std::floor(px.y)),
               static_cast<int>(std::ceil(px.x + px.w)) - static_cast<int>(std::floor(px.x)),
               static_cast<int>(std::ceil(px.y + px.h)) - static_cast<int>(std::floor(px.y))};
    const SDL_Rect outer = clip_;
    SDL_Rect inside{};
    if (!SDL_IntersectRect(&r, &outer, &inside)) return;  // nothing of it can show
    // clip_ and the renderer's clip change together, since a nested mask intersects with clip_ and
    // not with what SDL holds.
    clip_ = inside;
    SDL_RenderSetClipRect(kit_.sdl, &clip_);
    for (engine::Node* child : n->children()) Tree(child, press);
    // Siblings drawn after this node must see the outer clip again. After an outermost mask that
    // is the whole drawing area, not a disabled clip.
    clip_ = outer;
    SDL_RenderSetClipRect(kit_.sdl, &clip_);
  }

  SDL_FRect ToPixels(const engine::Rect& r) const {
    // Canvas y grows upwards and pixel y downwards, so the top edge is measured from the bottom:
    // at height 1080 and sy_ = 1, y = 100 with h = 50 starts at pixel row 930.
    return {r.x * sx_, static_cast<float>(kit_.height) - (r.y + r.h) * sy_, r.w * sx_, r.h * sy_};
  }

  void DrawImage(const engine::Image& img, SDL_FRect px, float shade, float alphaK, float scale) {
    engine::Color c{img.color.r * shade, img.color.g * shade, img.color.b * shade, img.color.a * alphaK};
    // An alpha this small is about half a step of an 8-bit channel. Such images are skipped and
    // not counted.
    if (c.a <= 0.002f || px.w <= 0 || px.h <= 0) return;
    SDL_Color col = ToSdl(c);
    // fillAmount matters only for filled images; the others are drawn whole whatever it holds.
    float fill = img.filled ? std::clamp(img.fillAmount, 0.0f, 1.0f) : 1.0f;
    if (fill <= 0) return;
    ++stats.widgets;
    // The radius follows the vertical scale alone, so corners stay circular even when sx_ and sy_
    // differ.
    float radius = img.cornerRadius * sy_ * scale;
    if (!img.sprite.empty()) {
      const CachedTexture* t = kit_.sprites ? kit_.sprites->Get(img.sprite) : nullptr;
      if (!t) return;  // logged once by the store
      // The tint is state kept on the shared texture, so it is set before each copy; otherwise the
      // last user's colour would remain.
      SDL_SetTextureColorMod(t->texture, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(t->texture, col.a);
      if (img.filled && img.fillMethod == engine::FillMethod::Radial) {
        // FillRadial receives the colour as an argument, so the tint set above is put back to
        // neutral.
        SDL_SetTextureColorMod(t->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(t->texture, 255);
        FillRadial(kit_.sdl, t->texture, px, fill, col);
        return;
      }
      SDL_Rect src{0, 0, t->w, t->h};
      SDL_FRect dst = px;
      if (img.filled && img.fillMethod == engine::FillMethod::Horizontal) {
        // Source and target are cut by the same share, so the picture is cropped and not squeezed:
        // 64 columns at fill 0.25 give 16. At least one column is kept, as an empty source would
        // draw nothing.
        src.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(t->w) * fill)));
        dst.w = px.w * fill;
      } else if (img.filled && img.fillMethod == engine::FillMethod::Vertical) {
        src.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(t->h) * fill)));
        // Vertical fills grow from the bottom: 64 rows at fill 0.25 take rows 48 to 63 and keep
        // the lower edge of px.
        src.y = t->h - src.h;
        dst.h = px.h * fill;
        dst.y = px.y + px.h - dst.h;
      }
      SDL_RenderCopyF(kit_.sdl, t->texture, &src, &dst);
      return;
    }
    SDL_FRect r = px;
    if (img.filled) {
      switch (img.fillMethod) {
        case engine::FillMethod::Horizontal: r.w = px.w * fill; break;
        case engine::FillMethod::Vertical:
          r.h = px.h * fill;
          r.y = px.y + px.h - r.h;
          break;
        // The radial fill of a plain image does not use the corner radius.
        case engine::FillMethod::Radial: FillRadial(kit_.sdl, nullptr, px, fill, col); return;
      }
    }
    FillRoundedRect(kit_, r, radius, col);
  }

  void DrawSlider(const engine::Slider& s, SDL_FRect px) {
    if (px.w <= 0 || px.h <= 0) return;
    ++stats.widgets;
    // Half the shorter side gives the track fully round ends.
    float radius = std::min(px.h, px.w) / 2;
    FillRoundedRect(kit_, px, radius, ToSdl(s.backColor));
    float k = std::clamp(s.Normalized(), 0.0f, 1.0f);
    if (k <= 0) return;
    // A fill narrower than the track is high gets a smaller radius in FillRoundedRect: 10 × 20
    // pixels is drawn with radius 5.
    SDL_FRect fill{px.x, px.y, px.w * k, px.h};
    FillRoundedRect(kit_, fill, radius, ToSdl(s.fillColor));
  }

  // Laid out at the unscaled size, then drawn scaled: a popup growing in
  // reuses one rendered string instead of making one per frame.
  void DrawText(const engine::Text& t, engine::Vec2 size, float scale, SDL_FRect px) {
    if (t.text.empty() || t.color.a <= 0.002f || scale <= 0.01f) return;
    int canvasSize = t.bestFit ? t.FittedSize(size.x, size.y) : t.fontSize;
    int pixelSize = static_cast<int>(std::lround(static_cast<float>(canvasSize) * sy_));
    if (pixelSize < 3) return;
    TTF_Font* font = Fonts::Shared().Get(t.bold, pixelSize);
    if (!font) return;
    // 0 means that only newlines in the text break lines.
    int wrap = 0;
    if (!t.autoSize && !t.bestFit) {
      int tw = 0, th = 0;
      int boxW = static_cast<int>(size.x * sx_);
      // Wrapping needs a box wider than two font sizes; at 20 pixels, a 40 pixel box is left
      // unwrapped.
      if (boxW > pixelSize * 2 && TTF_SizeUTF8(font, t.text.c_str(), &tw, &th) == 0 && tw > boxW) wrap = boxW;
    }
    bool multiline = wrap > 0 || t.text.find('\n') != std::string::npos;
    // Holds what shapes the rendered pixels. Colour is left out because strings are rendered white
    // and tinted when drawn, so a label that changes colour reuses its texture.
    std::string key = "t";
    key += t.bold ? 'b' : 'r';
    key += std::to_string(pixelSize) + ':' + std::to_string(wrap) + ':' + std::to_string(static_cast<int>(t.alignment)) + ':' + t.text;
    // Finding the entry marks it used this frame, which keeps it from being trimmed when the
    // outline is stored below while this pointer is held.
    const CachedTexture* tex = kit_.texts->Find(key);
    // A label that does not stand out from what lies behind it (a white
    // caption on a yellow button) gets a rim of that backdrop, darkened.
    const engine::Color backdrop = BackdropOf(t.node());
    const CachedTexture* outline = nullptr;
    int outlinePx = 0;
    if (!multiline && NeedsOutline(t.color, backdrop)) {
      // A 40 pixel font gives 2.4, so a rim of 2; small fonts still get 1.
      outlinePx = std::max(1, static_cast<int>(std::lround(static_cast<float>(pixelSize) * kOutlineShare)));
      // Appended rather than "o" + ...: g++ 12 at -O3 warns falsely on the latter (-Wrestrict).
      std::string okey(1, 'o');
      okey += std::to_string(outlinePx);
      okey += key;
      outline = kit_.texts->Find(okey);
      if (!outline) {
        // The whole label waits for a later frame here, rather than appearing without its rim.
        if (!kit_.MayBake()) return;
        TTF_SetFontOutline(font, outlinePx);
        outline = kit_.texts->Put(okey, TTF_RenderUTF8_Blended(font, t.text.c_str(), SDL_Color{255, 255, 255, 255}));
        // The outline is a setting of the shared font. Left on, it would thicken the plain string
        // rendered next.
        TTF_SetFontOutline(font, 0);
      }
    }
    if (!tex) {
      if (!kit_.MayBake()) return;
      SDL_Color white{255, 255, 255, 255};
      SDL_Surface* s = nullptr;
      if (multiline) {
        // Alignment is also a setting of the font, so it is set before each wrapped render.
        TTF_SetFontWrappedAlign(font, t.alignment == engine::TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                      : t.alignment == engine::TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                                : TTF_WRAPPED_ALIGN_CENTER);
        s = TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), white, static_cast<Uint32>(wrap));
      } else {
        s = TTF_RenderUTF8_Blended(font, t.text.c_str(), white);
      }
      tex = kit_.texts->Put(key, s);
      if (!tex) return;
    }
    ++stats.widgets;
    ++stats.texts;
    float dw = static_cast<float>(tex->w) * scale, dh = static_cast<float>(tex->h) * scale;
    float x = px.x + (px.w - dw) / 2;
    if (t.alignment == engine::TextAlign::Left) x = px.x;
    if (t.alignment == engine::TextAlign::Right) x = px.x + px.w - dw;
    float y = px.y + (px.h - dh) / 2;
    // Drawn before the text, which then covers all but the rim.
    if (outline) {
      ++stats.outlines;
      SDL_Color oc = ToSdl(LegibleOutline(t.color, backdrop));
      SDL_SetTextureColorMod(outline->texture, oc.r, oc.g, oc.b);
      SDL_SetTextureAlphaMod(outline->texture, oc.a);
      // Centred on the text: the outlined string is larger by the rim on each side.
      float ow = static_cast<float>(outline->w) * scale, oh = static_cast<float>(outline->h) * scale;
      SDL_FRect dst{x + (dw - ow) / 2, y + (dh - oh) / 2, ow, oh};
      SDL_RenderCopyF(kit_.sdl, outline->texture, nullptr, &dst);
    }
    SDL_Color c = ToSdl(t.color);
    SDL_SetTextureColorMod(tex->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex->texture, c.a);
    // At full size the text snaps to whole pixels and is copied one to one, which keeps it sharp.
    // While scaling it keeps fractional positions, so that it does not jump from pixel to pixel.
    if (std::abs(scale - 1) < 1e-3f) {
      SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), tex->w, tex->h};
      SDL_RenderCopy(kit_.sdl, tex->texture, nullptr, &dst);
    } else {
      SDL_FRect dst{x, y, dw, dh};
      SDL_RenderCopyF(kit_.sdl, tex->texture, nullptr, &dst);
    }
  }

  // What a label is seen against: the images of its node and its ancestors,
  // composited as drawn, over the scene behind the interface.
  engine::Color BackdropOf(const engine::Node* n) const { return TextBackdrop(n, scene_); }

  DrawKit& kit_;
  // The bottom layer when a label's backdrop is worked out.
  engine::Color scene_;
  // Pixels per canvas unit, across and up.
  float sx_, sy_;
  SDL_Rect clip_;  // the game area, or the innermost mask being drawn
};

}  // namespace

// Builds the shape from a full-height middle band, two side bands and four quarter discs. They do
// not overlap, so a translucent colour is blended once per pixel. At 100 × 40 with radius 10 the
// middle is 80 × 40, each side 10 × 20 and each corner 10 × 10.
void FillRoundedRect(DrawKit& kit, SDL_FRect rect, float radius, SDL_Color color) {
  // Whole pixels, so the corner pieces and the bands meet without seams.
  int x0 = static_cast<int>(std::lround(rect.x)), y0 = static_cast<int>(std::lround(rect.y));
  // The far edges are rounded themselves instead of the width, so rectangles sharing an edge meet:
  // x = 10.4 with width 10.2 ends at 21.
  int x1 = static_cast<int>(std::lround(rect.x + rect.w)), y1 = static_cast<int>(std::lround(rect.y + rect.h));
  if (x1 <= x0 || y1 <= y0) return;
  // Capped at half of each side, so opposite corners cannot overlap.
  int r = std::min({static_cast<int>(std::lround(radius)), (x1 - x0) / 2, (y1 - y0) / 2});
  SDL_SetRenderDrawColor(kit.sdl, color.r, color.g, color.b, color.a);
  if (r < 1) {
    SDL_Rect all{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRect(kit.sdl, &all);
    return;
  }
  const CachedTexture* t = kit.Art(art::ArtKind::Circle, {1, 1, 1, 1}, 2 * r, 2 * r);
  SDL_Rect mid{x0 + r, y0, x1 - x0 - 2 * r, y1 - y0};
  if (mid.w > 0) SDL_RenderFillRect(kit.sdl, &mid);
  SDL_Rect left{x0, y0 + r, r, y1 - y0 - 2 * r}, right{x1 - r, y0 + r, r, y1 - y0 - 2 * r};
  if (left.h > 0) {
    SDL_RenderFillRect(kit.sdl, &left);
    SDL_RenderFillRect(kit.sdl, &right);
  }
  // Without the disc texture the bands remain and the corners stay empty.
  if (!t) return;
  SDL_SetTextureColorMod(t->texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(t->texture, color.a);
  // The circle art has no padding, so its quadrants begin exactly at 0 and r.
  const SDL_Rect src[4] = {{0, 0, r, r}, {r, 0, r, r}, {0, r, r, r}, {r, r, r, r}};
  const SDL_Rect dst[4] = {{x0, y0, r, r}, {x1 - r, y0, r, r}, {x0, y1 - r, r, r}, {x1 - r, y1 - r, r, r}};
  for (int i = 0; i < 4; ++i) SDL_RenderCopy(kit.sdl, t->texture, &src[i], &dst[i]);
}

// Only the node and its ancestors count, up to the first one without a RectTransform; siblings
// behind the label are not considered. Images with a sprite are skipped, because their colour
// field is only a tint.
engine::Color TextBackdrop(const engine::Node* n, engine::Color scene) {
  std::vector<engine::Color> layers;  // nearest first
  for (; n; n = n->parent()) {
    if (!n->GetComponent<engine::RectTransform>()) break;
    auto* img = n->GetComponent<engine::Image>();
    if (!img || !img->enabled() || !img->sprite.empty()) continue;
    const ImageLook look = LookOf(*n);
    layers.push_back({img->color.r * look.shade, img->color.g * look.shade, img->color.b * look.shade, img->color.a * look.alpha});
  }
  engine::Color c{scene.r, scene.g, scene.b, 1};
  // Runs from the farthest ancestor to the nearest, as each layer covers the result so far.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) c = Over(*it, c);
  return c;
}

engine::Color SceneBehindUi(const engine::Camera* camera) {
  engine::Color bg = camera ? camera->backgroundColor : engine::Color{0.1f, 0.1f, 0.12f, 1};
  // The glow's brightest: light labels are hardest to read there.
  const float k = art::kBackgroundGlow;
  // Each channel moves towards white by the glow's share: 0.5 becomes 0.5 + 0.5 * 0.16 = 0.58.
  return {bg.r + (1 - bg.r) * k, bg.g + (1 - bg.g) * k, bg.b + (1 - bg.b) * k, 1};
}

namespace {

// Whether a canvas rectangle reaches every edge of the canvas.
bool CoversCanvas(const engine::Rect& r) {
  constexpr float kSlack = 0.5f;  // canvas units, far below a pixel
  return r.x <= kSlack && r.y <= kSlack && r.x + r.w >= engine::kCanvasWidth - kSlack &&
         r.y + r.h >= engine::kCanvasHeight - kSlack;
}

// Blends the full-canvas plain images of n's subtree over c, as the drawer would.
void BlendEdge(engine::Node* n, engine::Color& c) {
  if (!n->activeSelf()) return;
  auto* rt = n->GetComponent<engine::RectTransform>();
  bool covers = rt && CoversCanvas(rt->CanvasRect());
  if (covers) {
    float shade = 1, alpha = 1;
    if (auto* button = n->GetComponent<engine::Button>(); button && button->enabled()) {
      if (!button->interactable) {
        shade = kDisabledShade;
        alpha = kDisabledAlpha;
      } else if (button->pressed) {
        // Its children shrink with it, so they are passed over as well.
        return;  // drawn shrunk: no longer at the edges
      }
    }
    auto* img = n->GetComponent<engine::Image>();
    // Sprites, rounded corners and partial fills are left out, since they need not show one flat
    // colour along every edge.
    if (img && img->enabled() && img->sprite.empty() && img->cornerRadius <= 0 && (!img->filled || img->fillAmount >= 1)) {
      // Ordinary blending by alpha: black at 0.5 over a channel of 0.8 leaves 0.4.
      float a = std::clamp(img->color.a * alpha, 0.0f, 1.0f);
      c.r = img->color.r * shade * a + c.r * (1 - a);
      c.g = img->color.g * shade * a + c.g * (1 - a);
      c.b = img->color.b * shade * a + c.b * (1 - a);
    }
  }
  // A mask short of the edges keeps its subtree off them.
  if (auto* mask = n->GetComponent<engine::RectMask>(); mask && mask->enabled() && rt && !covers) return;
  // Children come after their parent, in drawing order, and are visited even when this node itself
  // does not reach the edges.
  for (engine::Node* child : n->children()) BlendEdge(child, c);
}

}  // namespace

engine::Color EdgeColour(engine::World& world, engine::Color background) {
  std::vector<std::pair<int, engine::Node*>> canvases;
  for (engine::Node* root : world.roots()) FindCanvases(root, canvases);
  // Uses the same order as DrawUi, so the colour matches what ends up on top.
  std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  engine::Color c{background.r, background.g, background.b, 1};
  for (auto& [order, node] : canvases) BlendEdge(node, c);
  return c;
}

UiPassStats DrawUi(engine::World& world, DrawKit& kit) {
  std::vector<std::pair<int, engine::Node*>> canvases;
  for (engine::Node* root : world.roots()) FindCanvases(root, canvases);
  // The sort is stable, so canvases with equal sortingOrder keep their tree order and the later
  // one is drawn on top.
  std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  UiDrawer drawer(kit, SceneBehindUi(world.FindObjectOfType<engine::Camera>()));
  // Each canvas starts with the identity transform, so a press in one does not affect another.
  for (auto& [order, node] : canvases) drawer.Tree(node, {});
  return drawer.stats;
}

}  // namespace frontend
