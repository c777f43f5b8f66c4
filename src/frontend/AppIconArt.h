#pragma once
// The app's own icon (home screens, the installed web app): a ball on a pin
// above the basket, painted with the world's baked looks on a full-bleed
// backdrop. Everything that matters lies inside the central circle of 0.4 ×
// the size, so platforms that crop icons to a circle or a squircle keep it.
struct SDL_Surface;

namespace frontend::art {

/// Fraction of the size (radius, from the centre) that holds the picture.
inline constexpr float kAppIconSafeRadius = 0.4f;
/// A new ARGB8888 surface, size × size pixels, fully opaque (caller frees);
/// nullptr when size is below 16.
SDL_Surface* PaintAppIcon(int size);

}  // namespace frontend::art
