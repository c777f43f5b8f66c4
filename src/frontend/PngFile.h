#pragma once
// Writing a surface as a PNG file, with every failure reported: SDL_image's
// own file writer does not notice a write that fails (a full disk, /dev/full).
#include <string>

struct SDL_Surface;

namespace frontend {

/// Encodes surface as PNG and writes it to path; false with error filled when
/// the encoding or any part of the write fails.
bool SavePngFile(SDL_Surface* surface, const std::string& path, std::string* error);

}  // namespace frontend
