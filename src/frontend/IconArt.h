#pragma once
// Pictures of the interface (coin, gift box, faces, switches' symbols), painted
// by code like the world's shapes: DejaVu has no colour emoji and the game
// ships no image files. Sprite keys "icon/<name>" reach them.
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace frontend::art {

/// Prefix of the sprite keys that name painted icons.
inline constexpr std::string_view kIconPrefix = "icon/";
/// A new ARGB8888 surface of size × size pixels with the named icon (caller
/// frees), or nullptr when no icon has that name.
SDL_Surface* PaintIcon(std::string_view name, int size);
/// Every icon name, for tests and the render testbed.
std::vector<std::string> IconNames();

}  // namespace frontend::art
