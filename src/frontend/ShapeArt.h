#pragma once
// Baked looks of the world's shapes: each painter draws one shaded shape of a
// given pixel size and colour onto a canvas, once; the renderer caches the
// texture and copies it every frame.
#include <algorithm>
#include <cstdint>

#include "frontend/PixelArt.h"

struct SDL_Surface;

namespace frontend::art {

enum class ArtKind : std::uint8_t {
  FlatDisc,    // white ellipse (plain discs, tinted when drawn)
  Ball,        // glossy ball
  Gem,         // a play ball: glossy, a light rim, its colour's symbol (variant: engine::ShapeMark)
  Bomb,        // bomb body with cap, fuse and spark; texture is kBombOverscale larger
  Slab,        // wall piece: rounded slab
  Pill,        // joint: fully rounded slab
  Rod,         // pin: metallic rod along its long side
  Knob,        // handle: round knob, or a ridged grip when elongated
  Basket,      // U-shaped container open at the top
  Spikes,      // a base with triangular teeth pointing up
  Hand,        // pointing hand (glove), fingertip at the top centre
  Dot,         // white soft disc (particles)
  Circle,      // white disc exactly 2r across, quadrants used for rounded corners
  Background,  // the camera colour with a soft glow towards the upper middle
};

/// Transparent pixels round every baked shape, so rotated copies keep smooth edges.
constexpr int kPad = 1;
/// Bomb textures are this much larger than the ball they hold (room for the fuse).
constexpr float kBombOverscale = 1.8f;

/// The rim round every play ball: light enough to stand out from every level
/// background (their glow included), whatever the ball's own colour.
inline constexpr Rgba kGemRim{1, 1, 1, 1};
/// Rim width in pixels for a ball of radius r pixels.
inline float GemRimWidth(float r) { return std::max(1.2f, r * 0.12f); }
/// How far the background's glow lifts its colour towards white at its brightest.
inline constexpr float kBackgroundGlow = 0.16f;

/// Whether the look is unchanged by a half or quarter turn (drawn unrotated when axis-aligned).
bool QuarterTurnSymmetric(ArtKind kind);
/// Whether the canvas carries kPad on each side.
bool Padded(ArtKind kind);

/// Paints `kind` for a shape of w × h pixels (the canvas adds the padding),
/// turned clockwise on screen by turnDegrees: the canvas is then the turned
/// shape's bounding box, so it can be copied without rotating. `variant`
/// picks a variation of the look (a Gem's symbol).
Canvas PaintShape(ArtKind kind, Rgba color, int w, int h, float turnDegrees = 0, int variant = 0);
/// The same look as a new ARGB8888 surface (caller frees); the full-screen
/// background is written directly, without the float canvas, one pixel per
/// 2 × 2 block ((w + 1) / 2 × (h + 1) / 2), to be drawn scaled 2 × unfiltered.
SDL_Surface* BakeSurface(ArtKind kind, Rgba color, int w, int h, float turnDegrees = 0, int variant = 0);

}  // namespace frontend::art
