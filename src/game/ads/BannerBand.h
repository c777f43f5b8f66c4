#pragma once
// The strip at the bottom of the screen that belongs to the banner.

namespace game {

/// Height of the banner band, canvas units from the bottom of the 1080 x 1920
/// canvas: a 50-point banner on the 360-point canvas. Every screen keeps its
/// controls, and the camera its level, above it, whether or not a banner is
/// up, so nothing moves when one loads late or gives way to another network's.
/// A banner asked to be taller is drawn this tall (docs/ads.md).
inline constexpr float kBannerBand = 150;

}  // namespace game
