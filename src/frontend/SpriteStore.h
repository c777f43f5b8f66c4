#pragma once
// Image textures by sprite key, decoded with SDL2_image on first use and kept
// for the renderer's life. A key that names no readable image logs once and
// draws nothing.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "frontend/TextureCache.h"

struct SDL_Surface;

namespace frontend {

/// Maps a sprite key to an image file, or nullopt when there is none.
using SpriteResolver = std::function<std::optional<std::string>(std::string_view key)>;

/// <asset root>/<key>, or with .png or .jpg added when the key has no
/// extension; nullopt for keys that would leave the asset root or name no file.
std::optional<std::string> AssetSpriteFile(std::string_view key);

/// Keys "download:<path>" name files under root (the image cache's root);
/// other keys go to AssetSpriteFile. Paths leaving root are refused.
SpriteResolver DownloadSpriteResolver(std::string root);
/// The mapping new stores start with (null: AssetSpriteFile); the app sets it
/// before making renderers.
void SetDefaultSpriteResolver(SpriteResolver resolver);

class SpriteStore {
 public:
  explicit SpriteStore(SDL_Renderer* renderer);
  ~SpriteStore();
  SpriteStore(const SpriteStore&) = delete;
  SpriteStore& operator=(const SpriteStore&) = delete;

  /// The texture for key, or nullptr when it cannot be loaded.
  const CachedTexture* Get(const std::string& key);
  /// Replaces the key → file mapping (default AssetSpriteFile) and forgets loaded images.
  void SetResolver(SpriteResolver resolver);

 private:
  /// Painted icons are baked once at this size and scaled when drawn.
  static constexpr int kIconPixels = 256;
  /// Makes the slot's texture from s (freed here); nullptr, logged once, when s is null.
  const CachedTexture* Adopt(CachedTexture& slot, const std::string& key, SDL_Surface* s);
  void Clear();
  SDL_Renderer* renderer_;
  SpriteResolver resolver_;
  std::unordered_map<std::string, CachedTexture> textures_;  // null texture: known missing
};

}  // namespace frontend
