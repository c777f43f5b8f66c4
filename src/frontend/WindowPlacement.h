#pragma once
// Where the window opens: inside the display's usable area (without panels
// and docks), never partly off it. Pure, no SDL: the shell and tests share it.
#include "frontend/Letterbox.h"

namespace frontend {

/// A window asked for at w × h points on a display whose usable area is
/// `usable` (points): the same shape, scaled down when it does not fit, centred
/// in the area. An empty usable area leaves the size and centres nothing (0, 0).
PixelRect PlaceWindow(int w, int h, const PixelRect& usable);

}  // namespace frontend
