#pragma once
// Writing a surface as a PNG file, with every failure reported: SDL_image's
// own file writer does not notice a write that fails (a full disk, /dev/full).
#include <string>

struct SDL_Surface;

namespace frontend {

/// Encodes surface as PNG and writes it to path through a temporary file beside
/// it, renamed over path once whole (a device such as /dev/stdout is written in
/// place); false with error filled when the encoding or any part of the write
/// fails, and then path keeps what it held before.
bool SavePngFile(SDL_Surface* surface, const std::string& path, std::string* error);

}  // namespace frontend
