#pragma once
// Textures made once and kept while they are used: baked shapes and rendered
// text. Entries not used for a while are freed, so changing sizes and texts
// (a popup scaling in, a countdown) do not pile up.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace frontend {

struct CachedTexture {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;  // the image's pixels
  /// Where the image lies in the texture (the whole of it, or one of a pair).
  SDL_Rect src{};
  int textureW = 0, textureH = 0;
};

/// Keyed by Key (hashed by Hash): strings for rendered text, ArtKey for baked shapes.
template <class Key, class Hash = std::hash<Key>>
class TextureCacheOf {
 public:
  explicit TextureCacheOf(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureCacheOf() { Clear(); }
  TextureCacheOf(const TextureCacheOf&) = delete;
  TextureCacheOf& operator=(const TextureCacheOf&) = delete;

  /// The entry for key, or nullptr; marks it used this frame.
  const CachedTexture* Find(const Key& key);
  /// Makes a texture from the surface (which it frees) and stores it under key;
  /// nullptr when the surface or texture cannot be made.
  const CachedTexture* Put(const Key& key, SDL_Surface* surface);
  /// The same for a surface holding two images, at first and second; Find
  /// gives the first, FindSecond the second.
  const CachedTexture* PutPair(const Key& key, SDL_Surface* surface, SDL_Rect first, SDL_Rect second);
  /// The second image of a pair stored under key, or nullptr; marks it used.
  const CachedTexture* FindSecond(const Key& key);
  /// Starts a frame; every `interval` frames, frees entries unused for `maxAge` frames.
  void BeginFrame();
  std::size_t size() const { return entries_.size(); }
  /// Pixel memory held, bytes.
  std::size_t bytes() const { return bytes_; }
  /// Textures made since this cache was (each a surface upload).
  long uploads() const { return uploads_; }
  void Clear();

  int maxAge = 180;   // frames an unused entry is kept
  int interval = 60;  // frames between sweeps
  /// Above this, entries not used this frame go, least recently used first
  /// (something turning every frame bakes a new texture each frame).
  std::size_t maxBytes = 64u << 20;

 private:
  struct Entry {
    CachedTexture tex;
    std::int64_t lastUsed;
    CachedTexture second{};  // texture null unless the entry is a pair
  };
  static std::size_t BytesOf(const CachedTexture& t) {
    return static_cast<std::size_t>(t.textureW) * static_cast<std::size_t>(t.textureH) * 4;
  }
  static CachedTexture Part(SDL_Texture* t, SDL_Rect r, int tw, int th) { return {t, r.w, r.h, r, tw, th}; }
  Entry* Store(const Key& key, SDL_Surface* surface, SDL_Rect first, SDL_Rect second, bool pair);
  void Trim();
  SDL_Renderer* renderer_;
  std::unordered_map<Key, Entry, Hash> entries_;
  std::int64_t frame_ = 0;
  std::size_t bytes_ = 0;
  long uploads_ = 0;
};

using TextureCache = TextureCacheOf<std::string>;

/// What a baked shape texture is made from: no text to build and hash per
/// shape and frame, as a string key would need.
struct ArtKey {
  int kind = 0;
  std::uint32_t rgba = 0;  // the colour's 8-bit channels
  int w = 0, h = 0;
  bool turned = false;
  int turnHundredths = 0;  // of a degree, clockwise
  bool operator==(const ArtKey&) const = default;
};

struct ArtKeyHash {
  std::size_t operator()(const ArtKey& k) const {
    std::uint64_t h = (static_cast<std::uint64_t>(k.rgba) << 32) ^ static_cast<std::uint64_t>(k.kind) ^
                      (static_cast<std::uint64_t>(k.turned) << 9);
    h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.w)) << 10) ^
         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.h)) << 21) ^
         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.turnHundredths)) * 0x9e3779b97f4a7c15ull);
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
  }
};

using ArtCache = TextureCacheOf<ArtKey, ArtKeyHash>;

template <class Key, class Hash>
void TextureCacheOf<Key, Hash>::Clear() {
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.tex.texture);
  entries_.clear();
  bytes_ = 0;
}

template <class Key, class Hash>
void TextureCacheOf<Key, Hash>::Trim() {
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

template <class Key, class Hash>
const CachedTexture* TextureCacheOf<Key, Hash>::Find(const Key& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  it->second.lastUsed = frame_;
  return &it->second.tex;
}

template <class Key, class Hash>
const CachedTexture* TextureCacheOf<Key, Hash>::FindSecond(const Key& key) {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.second.texture) return nullptr;
  it->second.lastUsed = frame_;
  return &it->second.second;
}

template <class Key, class Hash>
typename TextureCacheOf<Key, Hash>::Entry* TextureCacheOf<Key, Hash>::Store(const Key& key, SDL_Surface* surface,
                                                                            SDL_Rect first, SDL_Rect second, bool pair) {
  if (!surface) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
  int w = surface->w, h = surface->h;
  SDL_FreeSurface(surface);
  if (!t) return nullptr;
  ++uploads_;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  if (!pair) first = {0, 0, w, h};
  Entry made{Part(t, first, w, h), frame_, pair ? Part(t, second, w, h) : CachedTexture{}};
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    bytes_ -= BytesOf(it->second.tex);
    SDL_DestroyTexture(it->second.tex.texture);
    it->second = made;
  } else {
    it = entries_.emplace(key, made).first;
  }
  bytes_ += BytesOf(it->second.tex);
  Entry* entry = &it->second;
  Trim();  // never removes `entry`: it is in use this frame
  return entry;
}

template <class Key, class Hash>
const CachedTexture* TextureCacheOf<Key, Hash>::Put(const Key& key, SDL_Surface* surface) {
  Entry* e = Store(key, surface, {}, {}, false);
  return e ? &e->tex : nullptr;
}

template <class Key, class Hash>
const CachedTexture* TextureCacheOf<Key, Hash>::PutPair(const Key& key, SDL_Surface* surface, SDL_Rect first,
                                                        SDL_Rect second) {
  Entry* e = Store(key, surface, first, second, true);
  return e ? &e->tex : nullptr;
}

template <class Key, class Hash>
void TextureCacheOf<Key, Hash>::BeginFrame() {
  ++frame_;
  if (interval <= 0 || frame_ % interval != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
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
