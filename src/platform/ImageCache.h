#pragma once
// Downloaded images kept on disk: an address is fetched once into a named file
// of a named folder under the cache root, then read from there. Images are
// checked before they are kept, so a file in the cache is always a picture
// that decodes: first the size its header declares (ImageHeader.h: PNG or
// JPEG, at most 4096 pixels a side), then by an ImageDecoder (the front end's,
// installed at start-up). Reading, checking, decoding and writing run on a
// background thread; results come back on the main thread in Pump.
//
// Folder and file names usually come from outside text (a feed). They are
// mapped to safe names (CacheFileName) so that nothing can leave the root or
// name a file that is not the cache's own.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Http.h"

namespace platform {

struct ImageInfo {
  int width = 0, height = 0;
};

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  /// The picture's size when bytes hold a PNG or JPEG that decodes; nullopt
  /// otherwise. Called on the cache's background thread, one call at a time,
  /// and only for bytes whose header declares an acceptable size.
  virtual std::optional<ImageInfo> Decode(std::string_view bytes) = 0;
  /// PNG bytes of a copy at most maxSide pixels a side, kept in shape, when the
  /// picture is larger; nullopt when it fits or cannot be shrunk. Same thread
  /// and bytes as Decode.
  virtual std::optional<std::string> Shrink(std::string_view bytes, int maxSide) {
    (void)bytes, (void)maxSide;
    return std::nullopt;
  }
};

/// Pictures are kept at most this many pixels a side: the renderer loads a
/// kept file on the main thread, and an icon is drawn far smaller.
inline constexpr int kKeptImageSide = 512;

/// Accepts nothing: where no decoder is installed no image is kept.
class NoImageDecoder final : public ImageDecoder {
 public:
  std::optional<ImageInfo> Decode(std::string_view) override { return std::nullopt; }
};

/// A cached picture, ready to draw.
struct CachedImage {
  std::string path;       // the file on disk
  std::string spriteKey;  // the UI sprite key that draws it (kDownloadSpritePrefix + path below the root)
  ImageInfo info;
};

/// Sprite keys of cached pictures: this prefix, then the file's path relative
/// to the cache root ("download:.RuDuvoz/.icon.png"). The front end maps them.
inline constexpr std::string_view kDownloadSpritePrefix = "download:";

enum class CacheMode {
  UseCacheElseDownload,  // a cached file is used when there is one
  AlwaysDownload,        // fetched again, and the file replaced when the download decodes
};

struct ImageLoadRequest {
  std::string url;
  std::string folder;  // one folder level under the root (mapped like file names)
  std::string file;    // the wanted file name (mapped by CacheFileName)
  CacheMode mode = CacheMode::UseCacheElseDownload;
  int retries = 0;     // extra download attempts after a failure
  float timeoutSeconds = 10;
  std::size_t maxBytes = std::size_t{4} << 20;
};

using ImageCallback = std::function<void(std::optional<CachedImage>)>;

class ImageCache {
 public:
  virtual ~ImageCache() = default;
  /// Reports the picture or nullopt, later, from Pump or the HTTP client's Pump
  /// (main thread); the disk cache never from within Load.
  virtual void Load(ImageLoadRequest request, ImageCallback done) = 0;
  /// Hands back finished checks and decodes (the frame's asset step). Main thread.
  virtual void Pump() {}
  /// Checks and decodes started and not yet handed back (downloads not counted).
  virtual int Pending() const { return 0; }
};

/// The name a file is stored under for a wanted name: an ordinary name (1 to
/// 128 characters of A-Z a-z 0-9 . _ -, and not "." or "..") is kept as it is;
/// any other (separators, NUL, other bytes, too long, empty) becomes its
/// ordinary characters (others as '_', at most 64) + '~' + 16 hex digits of a
/// hash of the whole name. '~' never appears in a kept name, so mapped names
/// cannot collide with kept ones. The result never contains a separator.
std::string CacheFileName(std::string_view wanted);

/// Files under root/<folder>, downloads through http, checks through decoder.
/// At most maxFilesPerFolder files are kept per folder (the oldest go first).
/// A cached file is read only when it is a regular file (not a link) of at most
/// the request's maxBytes. http and decoder must outlive the cache.
std::unique_ptr<ImageCache> MakeDiskImageCache(std::string root, HttpClient& http, ImageDecoder& decoder,
                                               int maxFilesPerFolder = 1000);

/// Reports nullopt for everything (logged once): no cache installed.
class NoImageCache final : public ImageCache {
 public:
  void Load(ImageLoadRequest request, ImageCallback done) override;
};

}  // namespace platform
