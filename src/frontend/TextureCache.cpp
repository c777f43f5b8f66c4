/*
 * Keeps textures by string key and bounds them by age and by memory. BeginFrame advances the frame
 * counter, Find and Put stamp it on the entries they touch, and both the periodic sweep and Trim
 * judge an entry by that stamp. Each path that adds, replaces or removes an entry must adjust
 * bytes_, since Trim loops on it.
 */
#include "frontend/TextureCache.h"

#include <SDL.h>

namespace frontend {

TextureCache::~TextureCache() { Clear(); }

namespace {
std::size_t BytesOf(const CachedTexture& t) { return static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h) * 4; }
}  // namespace

void TextureCache::Clear() {
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.tex.texture);
  entries_.clear();
  bytes_ = 0;
}

// Each round scans the whole map for the smallest stamp older than this frame, so one eviction
// costs a full pass.
void TextureCache::Trim() {
  while (bytes_ > maxBytes) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->second.lastUsed < frame_ && (oldest == entries_.end() || it->second.lastUsed < oldest->second.lastUsed)) oldest = it;
    if (oldest == entries_.end()) return;  // everything is in use this frame
    bytes_ -= BytesOf(oldest->second.tex);
    SDL_DestroyTexture(oldest->second.tex.texture);
    entries_.erase(oldest);
  }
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
    bytes_ -= BytesOf(it->second.tex);
    SDL_DestroyTexture(it->second.tex.texture);
    it->second = Entry{{t, w, h}, frame_};
  } else {
    it = entries_.emplace(key, Entry{{t, w, h}, frame_}).first;
  }
  bytes_ += BytesOf(it->second.tex);
  const CachedTexture* made = &it->second.tex;
  Trim();  // never removes `made`: it is in use this frame
  return made;
}

void TextureCache::BeginFrame() {
  ++frame_;
  if (interval <= 0 || frame_ % interval != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Exactly maxAge is still kept: with 180 and a sweep every 60 frames, an entry last used at
    // frame 60 survives frame 240 and goes at 300.
    if (frame_ - it->second.lastUsed > maxAge) {
      bytes_ -= BytesOf(it->second.tex);
      SDL_DestroyTexture(it->second.tex.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace frontend
