#include "frontend/TextureCache.h"

#include <SDL.h>

namespace frontend {

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.tex.texture);
  entries_.clear();
}

const CachedTexture* TextureCache::Find(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  it->second.lastUsed = frame_;
  return &it->second.tex;
}

const CachedTexture* TextureCache::Put(const std::string& key, SDL_Surface* surface) {
  if (!surface) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
  int w = surface->w, h = surface->h;
  SDL_FreeSurface(surface);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    SDL_DestroyTexture(it->second.tex.texture);
    it->second = Entry{{t, w, h}, frame_};
  } else {
    it = entries_.emplace(key, Entry{{t, w, h}, frame_}).first;
  }
  return &it->second.tex;
}

void TextureCache::BeginFrame() {
  ++frame_;
  if (interval <= 0 || frame_ % interval != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > maxAge) {
      SDL_DestroyTexture(it->second.tex.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace frontend
