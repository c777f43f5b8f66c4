// The disk image cache. Downloads go through the HTTP client; the bytes are
// checked and written on the main thread when the client hands them back.
#include "platform/ImageCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
constexpr const char* kSub = "IMAGES";
constexpr std::size_t kMaxKeptName = 128;
constexpr std::size_t kMaxMappedStem = 64;
// The tilde is not an ordinary character, so a requested name that is kept as it stands can never
// look like a temporary file.
constexpr const char* kTempPrefix = ".~part-";

bool IsOrdinary(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

// Gives the same value on each run, which names stored on disk depend on. The multiplication wraps
// around by design.
std::uint64_t Fnv1a64(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// A regular file that is not a link (a link could point anywhere).
bool IsPlainFile(const fs::path& p) {
  // symlink_status looks at the link itself. A missing file or an error gives another type, so the
  // answer is false.
  std::error_code ec;
  return fs::symlink_status(p, ec).type() == fs::file_type::regular;
}

std::optional<std::string> ReadFile(const fs::path& p, std::size_t maxBytes) {
  std::error_code ec;
  // The size is checked before reading, so an oversized file is never loaded into memory.
  const auto size = fs::file_size(p, ec);
  if (ec || size > maxBytes) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes through a fresh temporary file in the same folder, then renames it
// over the target: an existing link at the target is replaced, never followed.
bool WriteAtomically(const fs::path& folder, const fs::path& target, std::string_view bytes) {
  // mkstemp replaces the X characters in place, so pattern afterwards holds the real file name.
  // The file sits in the target's folder because a rename cannot cross file systems.
  std::string pattern = (folder / (std::string(kTempPrefix) + "XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    // write may accept fewer bytes than asked, so the loop carries on from where it stopped.
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool ok = written == bytes.size() && ::close(fd) == 0;
  // Until the rename succeeds the old target stays untouched; on failure the temporary file is
  // removed.
  if (!ok || std::rename(pattern.c_str(), target.c_str()) != 0) {
    std::remove(pattern.c_str());
    return false;
  }
  return true;
}

// Keeps pictures as root/folder/file. A hit is answered from disk, anything else goes through
// Fetch, and Store writes the result after making room.
class DiskImageCache final : public ImageCache {
 public:
  DiskImageCache(std::string root, HttpClient& http, ImageDecoder& decoder, int maxFiles)
      : root_(std::move(root)), http_(http), decoder_(decoder), maxFiles_(std::max(1, maxFiles)) {}

  void Load(ImageLoadRequest req, ImageCallback done) override {
    // Mapped names hold no slash, so each picture lands exactly one folder below the root.
    const std::string folderName = CacheFileName(req.folder);
    const std::string fileName = CacheFileName(req.file);
    const fs::path folder = fs::path(root_) / folderName;
    const fs::path target = folder / fileName;
    const std::string key = std::string(kDownloadSpritePrefix) + folderName + "/" + fileName;

    if (req.mode == CacheMode::UseCacheElseDownload && IsPlainFile(target)) {
      if (auto bytes = ReadFile(target, req.maxBytes)) {
        if (auto info = decoder_.Decode(*bytes)) {
          // On a hit the callback runs inside Load, before it returns; for a download it runs when
          // the HTTP client hands back the response.
          if (done) done(CachedImage{target.string(), key, *info});
          return;
        }
      }
      LogInfo(kSub, "cached file does not decode; downloading again: " + key);
    }
    Fetch(std::move(req), folder, target, key, std::move(done));
  }

 private:
  void Fetch(ImageLoadRequest req, fs::path folder, fs::path target, std::string key, ImageCallback done) {
    HttpRequest http;
    http.url = req.url;
    http.totalTimeoutSeconds = req.timeoutSeconds;
    // Connecting may take at most 5 seconds, and never longer than the whole request is allowed.
    http.connectTimeoutSeconds = std::min(5.0f, req.timeoutSeconds);
    http.maxBodyBytes = req.maxBytes;
    // The callback holds this, so the cache must stay alive while the client may still hand back a
    // response. It is mutable so that req and done can be moved on into a retry.
    http_.Send(std::move(http), [this, req = std::move(req), folder = std::move(folder), target = std::move(target),
                                 key = std::move(key), done = std::move(done)](HttpResponse r) mutable {
      std::optional<ImageInfo> info;
      // Decoding comes before storing, so bytes the decoder refuses never reach the disk.
      if (r.ok) info = decoder_.Decode(r.body);
      if (info && Store(folder, target, r.body)) {
        if (done) done(CachedImage{target.string(), key, *info});
        return;
      }
      LogInfo(kSub, "download failed for " + key + ": " + (r.ok ? std::string("not a picture") : r.error));
      // A failed download, decode or write each uses up one retry; with retries at 2, up to three
      // requests are sent.
      if (req.retries > 0) {
        --req.retries;
        Fetch(std::move(req), folder, target, key, std::move(done));
        return;
      }
      if (done) done(std::nullopt);
    });
  }

  bool Store(const fs::path& folder, const fs::path& target, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories accepts an existing link to a folder, so the type is checked separately
    // without following links.
    if (fs::symlink_status(folder, ec).type() != fs::file_type::directory) {
      LogWarning(kSub, "cache folder is not a plain folder: " + folder.string());
      return false;
    }
    Evict(folder, target);
    if (!WriteAtomically(folder, target, bytes)) {
      LogWarning(kSub, "cannot write " + target.string());
      return false;
    }
    return true;
  }

  // Makes room for one more file: the oldest go first.
  void Evict(const fs::path& folder, const fs::path& keep) {
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      // The file about to be replaced is left out, since overwriting it does not add to the count.
      if (entry.path() == keep || !entry.is_regular_file(ec)) continue;
      files.emplace_back(entry.last_write_time(ec), entry.path());
    }
    if (static_cast<int>(files.size()) < maxFiles_) return;
    // Sorts by write time, and by path where times are equal.
    std::sort(files.begin(), files.end());
    // With a limit of 100 and 100 other files, one is removed; 99 remain and the new file makes
    // 100.
    const std::size_t excess = files.size() - static_cast<std::size_t>(maxFiles_) + 1;
    for (std::size_t i = 0; i < excess; ++i) fs::remove(files[i].second, ec);
  }

  std::string root_;
  // Held by reference, like the decoder: both must outlive the cache.
  HttpClient& http_;
  ImageDecoder& decoder_;
  // At least 1, so there is room for the file being stored.
  int maxFiles_;
};

}  // namespace

// Returns short, ordinary names unchanged and maps the rest to a cut-down stem, a tilde and a
// hash. The name a/b.png becomes a_b.png~ followed by 16 hex digits.
std::string CacheFileName(std::string_view wanted) {
  const bool kept = !wanted.empty() && wanted.size() <= kMaxKeptName && wanted != "." && wanted != ".." &&
                    std::all_of(wanted.begin(), wanted.end(), IsOrdinary);
  if (kept) return std::string(wanted);
  std::string stem;
  for (char c : wanted) {
    if (stem.size() >= kMaxMappedStem) break;
    stem += IsOrdinary(c) ? c : '_';
  }
  char hash[20];
  // The hash covers the full name, so names that share a stem after replacement or cutting still
  // differ. Kept names contain no tilde and cannot clash with mapped ones.
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a64(wanted)));
  return stem + "~" + hash;
}

std::unique_ptr<ImageCache> MakeDiskImageCache(std::string root, HttpClient& http, ImageDecoder& decoder,
                                               int maxFilesPerFolder) {
  return std::make_unique<DiskImageCache>(std::move(root), http, decoder, maxFilesPerFolder);
}

void NoImageCache::Load(ImageLoadRequest request, ImageCallback done) {
  // Shared by all instances, so the message appears once per run, with the first URL asked for.
  static bool logged = false;
  if (!logged) LogInfo(kSub, "no image cache installed; not loading " + request.url);
  logged = true;
  if (done) done(std::nullopt);
}

}  // namespace platform
