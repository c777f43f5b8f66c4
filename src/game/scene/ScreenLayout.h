#pragma once
// Where the screens put things, in units of the 1080 x 1920 canvas (origin
// bottom-left), and the camera that shows the level in the space they leave.
// From the bottom up: the banner band, the bottom row (hint button, progress
// label), the level, the HUD band (buttons, title). docs/levels.md.
#include "engine/ui/RectTransform.h"
#include "game/ads/BannerBand.h"
#include "game/scene/SceneKeys.h"

namespace game::scene::layout {

/// Kept free at the top for the HUD: its button row and the title under it.
inline constexpr float kHudBand = 322;
/// Between the banner band and the bottom row.
inline constexpr float kRowGap = 16;
/// Between the bottom row and the level.
inline constexpr float kLevelGap = 24;
/// The bottom row's height (the hint button's) and its centre line.
inline constexpr float kBottomRowHeight = 130;
inline constexpr float kBottomRowY = kBannerBand + kRowGap + kBottomRowHeight / 2;
/// How much the hint button's attention pulse grows it; the gaps leave room for it.
inline constexpr float kHintPulse = 0.08f;
/// The hint button: its size and how far its centre stands in from the right edge.
inline constexpr engine::Vec2 kHintSize{220, kBottomRowHeight};
inline constexpr float kHintInset = 162;
/// The progress label's box; it keeps this far from the hint button and the screen's left edge.
inline constexpr engine::Vec2 kProgressBox{300, 90};
inline constexpr float kSideGap = 20;
inline constexpr float kProgressMinX = kSideGap + kProgressBox.x / 2;
inline constexpr float kProgressMaxX =
    engine::kCanvasWidth - kHintInset - kHintSize.x / 2 * (1 + kHintPulse) - kRowGap - kProgressBox.x / 2;

/// The canvas strip the level is shown in.
inline constexpr float kLevelTop = engine::kCanvasHeight - kHudBand;
inline constexpr float kLevelBottom = kBannerBand + kRowGap + kBottomRowHeight + kLevelGap;

/// Construction centres the level on the origin and fits it to the play
/// area's size; this much more on every side covers the walls' thickness.
inline constexpr float kFrameMargin = 0.7f;
inline constexpr float kLevelHalfHeight = (kPlayTop - kPlayBottom) / 2 + kFrameMargin;
inline constexpr float kLevelHalfWidth = (kPlayRight - kPlayLeft) / 2 + kFrameMargin;

/// The camera maps the fitted level's box onto [kLevelBottom, kLevelTop]:
/// canvas units per world unit, its half height, and the height it looks at.
/// Only the view changes: the level keeps its world size, so its physics does too.
inline constexpr float kCanvasPerWorld = (kLevelTop - kLevelBottom) / (2 * kLevelHalfHeight);
inline constexpr float kCameraHalfHeight = engine::kCanvasHeight / 2 / kCanvasPerWorld;
inline constexpr float kCameraY = (engine::kCanvasHeight / 2 - kLevelBottom) / kCanvasPerWorld - kLevelHalfHeight;

static_assert(engine::kCanvasWidth / 2 / kCanvasPerWorld >= kLevelHalfWidth, "the level is wider than the screen");
static_assert(kBottomRowY - kBottomRowHeight / 2 * (1 + kHintPulse) > kBannerBand, "the pulsing hint button reaches the banner");
static_assert(kBottomRowY + kBottomRowHeight / 2 * (1 + kHintPulse) < kLevelBottom, "the pulsing hint button reaches the level");

}  // namespace game::scene::layout
