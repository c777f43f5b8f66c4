/*
 * Chooses the painter for each kind of shape and passes it the size, colour and turn in the form
 * it expects. BakeSurface goes through PaintShape and converts the canvas to a surface, except for
 * the background, which takes a direct route.
 */
#include "frontend/ShapeArt.h"

#include "frontend/ArtPainters.h"

namespace frontend::art {

// A kind not listed counts as asymmetric, so a new one is drawn turned until it is added here.
bool QuarterTurnSymmetric(ArtKind kind) {
  switch (kind) {
    case ArtKind::FlatDisc:
    case ArtKind::Ball:
    case ArtKind::Gem:
    case ArtKind::Slab:
    case ArtKind::Pill:
    case ArtKind::Rod:
    case ArtKind::Knob:
    case ArtKind::Dot:
      return true;
    default:
      return false;
  }
}

bool Padded(ArtKind kind) { return kind != ArtKind::Circle && kind != ArtKind::Background; }

Canvas PaintShape(ArtKind kind, Rgba color, int w, int h, float turnDegrees, int variant) {
  w = std::max(1, w);
  h = std::max(1, h);
  // Degrees to radians (pi / 180): 90 becomes about 1.5708.
  float turn = turnDegrees * 0.017453292f;
  switch (kind) {
    case ArtKind::FlatDisc: return Ellipse(w, h, 0, turn);
    case ArtKind::Ball: return Ball(color, w, h, 48, 0.85f, turn);
    // The only kind that reads variant; it takes no turn, so its symbol is painted the same way up
    // at any angle.
    case ArtKind::Gem: return Gem(color, w, h, static_cast<engine::ShapeMark>(variant));
    case ArtKind::Bomb: return Bomb(color, w, h, turn);
    case ArtKind::Slab: return Slab(color, w, h, 0.55f, turn);
    case ArtKind::Pill: return Slab(color, w, h, 1.0f, turn);
    case ArtKind::Rod: return Rod(color, w, h, turn);
    case ArtKind::Knob: return Knob(color, w, h, turn);
    case ArtKind::Basket: return Basket(color, w, h, turn);
    case ArtKind::Spikes: return Spikes(color, w, h, turn);
    case ArtKind::Hand: return Hand(color, w, h, turn);
    case ArtKind::Dot: return Ellipse(w, h, 0.45f, turn);
    // Only the width counts here; h is ignored.
    case ArtKind::Circle: return CircleExact(w);
    case ArtKind::Background: return Background(color, w, h);
  }
  // Reached only when kind holds a value outside the enum: a blank canvas.
  return Canvas(w, h);
}

SDL_Surface* BakeSurface(ArtKind kind, Rgba color, int w, int h, float turnDegrees, int variant) {
  // This route skips PaintShape, so it needs its own lower limit on the size.
  if (kind == ArtKind::Background) return BackgroundSurface(color, std::max(1, w), std::max(1, h));
  return PaintShape(kind, color, w, h, turnDegrees, variant).ToSurface();
}

}  // namespace frontend::art

