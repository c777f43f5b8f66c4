/*
 * Turns encoded image bytes into either their dimensions or a smaller PNG, working wholly in
 * memory. Both public methods go through the file-local Load, which detects the format and hands
 * back a surface that its caller must free. An empty result covers every failure, and for Shrink
 * also an image that needs no shrinking.
 */
#include "frontend/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>

namespace frontend {

namespace {
constexpr int kMaxSide = 4096;

SDL_Surface* Load(std::string_view bytes) {
  // The stream below takes its size as an int, so a longer buffer could not be described to it.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  // The content decides the format. Each probe puts the stream back where it was, so the next
  // probe and the load start at the first byte.
  const char* type = IMG_isPNG(rw) ? "PNG" : IMG_isJPG(rw) ? "JPG" : nullptr;
  if (!type) {
    SDL_RWclose(rw);
    return nullptr;
  }
  return IMG_LoadTyped_RW(rw, 1, type);  // closes rw
}
}  // namespace

std::optional<platform::ImageInfo> SdlImageDecoder::Decode(std::string_view bytes) {
  SDL_Surface* s = Load(bytes);
  if (!s) return std::nullopt;
  platform::ImageInfo info{s->w, s->h};
  SDL_FreeSurface(s);
  if (info.width <= 0 || info.height <= 0 || info.width > kMaxSide || info.height > kMaxSide) return std::nullopt;
  return info;
}

std::optional<std::string> SdlImageDecoder::Shrink(std::string_view bytes, int maxSide) {
  if (maxSide <= 0) return std::nullopt;
  SDL_Surface* src = Load(bytes);
  if (!src) return std::nullopt;
  std::optional<std::string> out;
  if (src->w > maxSide || src->h > maxSide) {
    const double k = static_cast<double>(maxSide) / std::max(src->w, src->h);
    // 1024 × 256 with maxSide 256 gives k = 0.25 and 256 × 64; at 1024 × 2 the height would
    // truncate to 0, so it is held at 1.
    const int w = std::max(1, static_cast<int>(src->w * k)), h = std::max(1, static_cast<int>(src->h * k));
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (argb && dst && SDL_SoftStretchLinear(argb, nullptr, dst, nullptr) == 0) {
      // Room for the pixels as they are, plus the format's own overhead.
      std::string png(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 + 4096, '\0');
      if (SDL_RWops* rw = SDL_RWFromMem(png.data(), static_cast<int>(png.size()))) {
        // The 0 keeps the stream open, because its position afterwards is the length of the PNG.
        if (IMG_SavePNG_RW(dst, rw, 0) == 0) {
          png.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
          out = std::move(png);
        }
        SDL_RWclose(rw);
      }
    }
    SDL_FreeSurface(dst);
    SDL_FreeSurface(argb);
  }
  SDL_FreeSurface(src);
  return out;
}

}  // namespace frontend
