/*
 * Turns sprite keys into textures and keeps them. Get looks in the cache first, then paints an
 * icon or asks the resolver for a file, and Adopt makes the texture. Failures stay cached as
 * entries without a texture, so a bad key is not tried again until Clear. A store copies the
 * default resolver when it is built or given an empty one, so changing the default later does not
 * affect it.
 */
#include "frontend/SpriteStore.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/TextAssets.h"
#include "frontend/IconArt.h"
#include "frontend/WarnOnce.h"
#include "platform/ImageCache.h"

namespace frontend {

namespace {
// Accepts "ui/star.png" but refuses an empty key, a leading slash, a backslash and "../star.png".
// Whole path parts are compared, so "a..b" passes.
bool SafeRelative(std::string_view key) {
  if (key.empty() || key.front() == '/' || key.find('\\') != std::string_view::npos) return false;
  for (const auto& part : std::filesystem::path(std::string(key)))
    if (part == "..") return false;
  return true;
}

void InitImageOnce() {
  static bool done = false;
  if (done) return;
  // Set before the attempt, so a failed start is not repeated for each image.
  done = true;
  int want = IMG_INIT_PNG | IMG_INIT_JPG;
  if ((IMG_Init(want) & want) != want) WarnOnce("img-init", std::string("SDL_image: ") + IMG_GetError());
}
}  // namespace

std::optional<std::string> AssetSpriteFile(std::string_view key) {
  if (!SafeRelative(key)) return std::nullopt;
  std::string base = engine::AssetRoot() + "/" + std::string(key);
  std::error_code ec;
  bool hasExtension = std::filesystem::path(std::string(key)).has_extension();
  for (const char* ext : {"", ".png", ".jpg"}) {
    // A key with an extension is tried only as written; "star" is tried as star, star.png and
    // star.jpg, and the first regular file wins.
    if (hasExtension && *ext) break;
    std::string file = base + ext;
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return std::nullopt;
}

namespace {
SpriteResolver& DefaultResolver() {
  // Allocated and not deleted, so it stays usable while other static objects are destroyed at
  // exit.
  static SpriteResolver* resolver = new SpriteResolver(AssetSpriteFile);
  return *resolver;
}
}  // namespace

void SetDefaultSpriteResolver(SpriteResolver resolver) {
  DefaultResolver() = resolver ? std::move(resolver) : SpriteResolver(AssetSpriteFile);
}

SpriteResolver DownloadSpriteResolver(std::string root) {
  // The lambda owns its copy of root, so the resolver can outlive this call.
  return [root = std::move(root)](std::string_view key) -> std::optional<std::string> {
    if (key.substr(0, platform::kDownloadSpritePrefix.size()) != platform::kDownloadSpritePrefix)
      return AssetSpriteFile(key);
    std::string_view rest = key.substr(platform::kDownloadSpritePrefix.size());
    if (!SafeRelative(rest)) return std::nullopt;
    std::string file = root + "/" + std::string(rest);
    std::error_code ec;
    // symlink_status does not follow a link at the end of the path, so a link is refused even when
    // it points to a regular file.
    if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::regular) return std::nullopt;
    return file;
  };
}

SpriteStore::SpriteStore(SDL_Renderer* renderer) : renderer_(renderer), resolver_(DefaultResolver()) {}

SpriteStore::~SpriteStore() { Clear(); }

void SpriteStore::Clear() {
  for (auto& [key, t] : textures_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  textures_.clear();
}

void SpriteStore::SetResolver(SpriteResolver resolver) {
  // The old textures came from the old resolver, so they must go. Pointers that Get returned
  // earlier are invalid after this.
  Clear();
  resolver_ = resolver ? std::move(resolver) : DefaultResolver();
}

const CachedTexture* SpriteStore::Get(const std::string& key) {
  auto it = textures_.find(key);
  if (it != textures_.end()) return it->second.texture ? &it->second : nullptr;
  // Creates the entry before loading; if a step below fails, the empty entry is what remembers it.
  CachedTexture& slot = textures_[key];
  if (key.starts_with(art::kIconPrefix)) return Adopt(slot, key, art::PaintIcon(std::string_view(key).substr(art::kIconPrefix.size()), kIconPixels));
  std::optional<std::string> file = resolver_(key);
  if (!file) {
    WarnOnce("sprite:" + key, "texture missing: " + key);
    return nullptr;
  }
  InitImageOnce();
  SDL_Surface* s = IMG_Load(file->c_str());
  if (!s) {
    WarnOnce("sprite:" + key, "texture unreadable: " + key + " (" + IMG_GetError() + ")");
    return nullptr;
  }
  return Adopt(slot, key, s);
}

// Takes ownership of s and frees it whether or not the texture could be made; the texture has its
// own copy of the pixels.
const CachedTexture* SpriteStore::Adopt(CachedTexture& slot, const std::string& key, SDL_Surface* s) {
  if (!s) {
    WarnOnce("sprite:" + key, "texture missing: " + key);
    return nullptr;
  }
  slot.texture = SDL_CreateTextureFromSurface(renderer_, s);
  slot.w = slot.textureW = s->w;
  slot.h = slot.textureH = s->h;
  slot.src = {0, 0, s->w, s->h};
  SDL_FreeSurface(s);
  if (!slot.texture) {
    WarnOnce("sprite:" + key, "texture not created: " + key + " (" + SDL_GetError() + ")");
    return nullptr;
  }
  SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
  return &slot;
}

}  // namespace frontend
