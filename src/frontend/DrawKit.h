#pragma once
// What the draw passes share: the SDL renderer, the texture caches and a few
// primitives over SDL_RenderGeometry. Coordinates are game-area pixels,
// origin top-left (SDL's), y down.
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/Math.h"
#include "frontend/ShapeArt.h"
#include "frontend/SpriteStore.h"
#include "frontend/TextureCache.h"

namespace frontend {

struct DrawKit {
  SDL_Renderer* sdl = nullptr;
  ArtCache* shapes = nullptr;      // baked shapes
  TextureCache* texts = nullptr;   // rendered strings
  SpriteStore* sprites = nullptr;
  int width = 0, height = 0;  // game-area pixels

  bool software = false;     // the target is SDL's software renderer: copy on whole pixels
  /// While the scene is made ready behind a cover (World::RequestWarmDraw):
  /// once the frame's drawing has run past this performance-counter time, new
  /// textures wait for a later frame. 0: no limit.
  Uint64 bakeDeadline = 0;
  int deferred = 0;  // textures left for a later frame

  /// Whether a new texture may be made now; counts one left for later when not.
  bool MayBake();

  /// The baked texture of kind/colour at w × h shape pixels, turned clockwise
  /// by turnDegrees, in the look's variant (cached).
  const CachedTexture* Art(art::ArtKind kind, engine::Color color, int w, int h, float turnDegrees = 0, int variant = 0);
  /// The drop shadow of that texture: black, kShadowAlpha of its opacity,
  /// baked with it (in the same texture) so copies need no colour modulation.
  const CachedTexture* Shadow(art::ArtKind kind, engine::Color color, int w, int h, float turnDegrees = 0,
                              int variant = 0);
  static constexpr Uint8 kShadowAlpha = 58;
};

SDL_Color ToSdl(engine::Color c);
art::Rgba ToRgba(engine::Color c);
engine::Color Darker(engine::Color c, float k);

/// Draws a texture over the quad with corners tl, tr, br, bl (uv: full texture), tinted.
void DrawTexturedQuad(SDL_Renderer* r, SDL_Texture* tex, const SDL_FPoint (&corners)[4], SDL_Color tint);
/// The same with a cached image (uv: its place in its texture).
void DrawTexturedQuad(SDL_Renderer* r, const CachedTexture& tex, const SDL_FPoint (&corners)[4], SDL_Color tint);
/// Fills a quad in a flat colour.
void FillQuad(SDL_Renderer* r, const SDL_FPoint (&corners)[4], SDL_Color color);
/// Triangles (as vertex index triples) covering a simple polygon of either winding.
std::vector<int> Triangulate(const std::vector<SDL_FPoint>& polygon);
/// Fills a simple polygon; colours shade from top to bottom of its bounds.
void FillPolygon(SDL_Renderer* r, const std::vector<SDL_FPoint>& polygon, SDL_Color top, SDL_Color bottom);
/// Strokes a closed outline width pixels wide.
void StrokeLoop(SDL_Renderer* r, const std::vector<SDL_FPoint>& polygon, float width, SDL_Color color);
/// Fills a pie: from the top, clockwise, fraction 0..1 of the rectangle (x, y, w, h); uv spans a texture over it.
void FillRadial(SDL_Renderer* r, SDL_Texture* tex, SDL_FRect rect, float fraction, SDL_Color color);

}  // namespace frontend
