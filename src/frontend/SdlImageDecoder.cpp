/*
 * Decides whether bytes are a usable picture by decoding them in full, then keeps only the width
 * and height.
 */
#include "frontend/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>

namespace frontend {

namespace {
constexpr int kMaxSide = 4096;
}

std::optional<platform::ImageInfo> SdlImageDecoder::Decode(std::string_view bytes) {
  // SDL takes the length as an int, so a larger size could not be passed on.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return std::nullopt;
  // Both tests put the stream back where it was, so the decoder below starts at the first byte.
  const char* type = IMG_isPNG(rw) ? "PNG" : IMG_isJPG(rw) ? "JPG" : nullptr;
  if (!type) {
    SDL_RWclose(rw);
    return std::nullopt;
  }
  SDL_Surface* s = IMG_LoadTyped_RW(rw, 1, type);  // closes rw
  if (!s) return std::nullopt;
  platform::ImageInfo info{s->w, s->h};
  SDL_FreeSurface(s);
  if (info.width <= 0 || info.height <= 0 || info.width > kMaxSide || info.height > kMaxSide) return std::nullopt;
  return info;
}

}  // namespace frontend
