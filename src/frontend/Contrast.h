#pragma once
// Legibility: the contrast of two colours as WCAG measures it (relative
// luminance of sRGB), and the outline a label gets where its colour alone
// does not stand out from what lies behind it.
#include "engine/Math.h"

namespace frontend {

/// Labels, numbers and balls must reach at least this ratio against their surroundings.
inline constexpr float kMinContrast = 3.0f;

/// WCAG relative luminance of the colour's RGB (alpha ignored), 0..1.
float RelativeLuminance(engine::Color c);
/// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
float ContrastRatio(engine::Color a, engine::Color b);
/// `top` composited over the opaque colour `below` by top's alpha (result opaque).
engine::Color Over(engine::Color top, engine::Color below);
/// The outline for text of colour `text` on the opaque `backdrop`: the backdrop
/// darkened (light text) or lightened (dark text) until the text stands out from
/// it by at least 4.5:1, or the other way where that way cannot; alpha is the text's.
engine::Color LegibleOutline(engine::Color text, engine::Color backdrop);
/// Whether text of this colour over this backdrop needs an outline (below kMinContrast).
bool NeedsOutline(engine::Color text, engine::Color backdrop);

}  // namespace frontend
