#pragma once
// Textures made once and kept while they are used: baked shapes and rendered
// text. Entries not used for a while are freed, so changing sizes and texts
// (a popup scaling in, a countdown) do not pile up.
#include <cstdint>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace frontend {

struct CachedTexture {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;  // texture pixels
};

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// The entry for key, or nullptr; marks it used this frame.
  const CachedTexture* Find(const std::string& key);
  /// Makes a texture from the surface (which it frees) and stores it under key;
  /// nullptr when the surface or texture cannot be made.
  const CachedTexture* Put(const std::string& key, SDL_Surface* surface);
  /// Starts a frame; every `interval` frames, frees entries unused for `maxAge` frames.
  void BeginFrame();
  std::size_t size() const { return entries_.size(); }
  /// Pixel memory held, bytes.
  std::size_t bytes() const { return bytes_; }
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
  };
  SDL_Renderer* renderer_;
  void Trim();
  std::unordered_map<std::string, Entry> entries_;
  std::int64_t frame_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace frontend
