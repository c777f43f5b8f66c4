// The disk image cache. Downloads go through the HTTP client; reading a cached
// file, checking the header, decoding and writing happen on the background
// worker, and the result is handed back on the main thread in Pump.
#include "platform/ImageCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/ImageHeader.h"
#include "platform/Log.h"
#include "platform/WorkerPool.h"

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

// A regular file of at most maxBytes, opened without following a link and
// without blocking on a FIFO; the size is checked on the open file, and a file
// that grows past the cap while it is read is refused too.
// (A file-reading helper of its own: the platform's shared bounded reader can
// take its place.)
std::optional<std::string> ReadBoundedFile(const fs::path& p, std::size_t maxBytes) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> out;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
      static_cast<std::uintmax_t>(st.st_size) <= maxBytes) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
        ok = false;
        break;
      }
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (ok) out = std::move(bytes);
  }
  ::close(fd);
  return out;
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

// Why a picture was refused, for the log.
const char* Refusal(std::string_view bytes) {
  if (!ReadImageHeader(bytes)) return "not a PNG or JPEG";
  if (!AcceptableImageHeader(bytes)) return "larger than 4096 pixels a side";
  return "does not decode";
}

class DiskImageCache final : public ImageCache {
 public:
  DiskImageCache(std::string root, HttpClient& http, ImageDecoder& decoder, int maxFiles)
      : root_(std::move(root)), http_(http), decoder_(decoder), maxFiles_(std::max(1, maxFiles)) {}

  void Load(ImageLoadRequest req, ImageCallback done) override {
    Job job;
    job.folderName = CacheFileName(req.folder);
    job.fileName = CacheFileName(req.file);
    job.folder = fs::path(root_) / job.folderName;
    job.target = job.folder / job.fileName;
    job.key = std::string(kDownloadSpritePrefix) + job.folderName + "/" + job.fileName;
    job.req = std::move(req);
    job.done = std::move(done);
    if (job.req.mode != CacheMode::UseCacheElseDownload) {
      Fetch(std::move(job));
      return;
    }
    auto shared = std::make_shared<Job>(std::move(job));
    worker_.Post([this, shared]() -> std::function<void()> {
      std::optional<ImageInfo> info;
      bool present = false;
      if (auto bytes = ReadBoundedFile(shared->target, shared->req.maxBytes)) {
        present = true;
        info = Check(*bytes);
        // Kept whole by an older version: kept shrunk from now on.
        const std::optional<ImageInfo> whole = info;
        ShrinkLarge(*bytes, info);
        if (info && whole && info->width != whole->width && !Store(shared->folder, shared->target, *bytes).empty())
          info = whole;
      }
      return [this, shared, info, present] {
        if (info) {
          if (shared->done) shared->done(CachedImage{shared->target.string(), shared->key, *info});
          return;
        }
        if (present) LogInfo(kSub, "cached file does not decode; downloading again: " + shared->key);
        Fetch(std::move(*shared));
      };
    });
  }

  void Pump() override { worker_.Pump(); }
  int Pending() const override { return worker_.Pending(); }

 private:
  struct Job {
    ImageLoadRequest req;
    std::string folderName, fileName, key;
    fs::path folder, target;
    ImageCallback done;
  };

  // The header first: a picture claiming too many pixels is refused before the
  // decoder sees it. Worker thread.
  std::optional<ImageInfo> Check(std::string_view bytes) {
    if (!AcceptableImageHeader(bytes)) return std::nullopt;
    return decoder_.Decode(bytes);
  }

  // A picture larger than is kept is replaced by its shrunk copy (bytes and
  // info both), so the file the renderer loads later is small. Worker thread.
  void ShrinkLarge(std::string& bytes, std::optional<ImageInfo>& info) {
    if (!info || (info->width <= kKeptImageSide && info->height <= kKeptImageSide)) return;
    std::optional<std::string> small = decoder_.Shrink(bytes, kKeptImageSide);
    if (!small) return;
    std::optional<ImageInfo> smallInfo = Check(*small);
    if (!smallInfo || smallInfo->width > kKeptImageSide || smallInfo->height > kKeptImageSide) return;
    bytes = std::move(*small);
    info = smallInfo;
  }

  void Fetch(Job job) {
    HttpRequest http;
    http.url = job.req.url;
    http.totalTimeoutSeconds = job.req.timeoutSeconds;
    http.connectTimeoutSeconds = std::min(5.0f, job.req.timeoutSeconds);
    http.maxBodyBytes = job.req.maxBytes;
    std::weak_ptr<bool> alive = alive_;
    http_.Send(std::move(http), [this, alive, job = std::move(job)](HttpResponse r) mutable {
      if (alive.expired()) return;
      if (!r.ok) {
        Failed(std::move(job), r.error);
        return;
      }
      auto shared = std::make_shared<Job>(std::move(job));
      auto body = std::make_shared<std::string>(std::move(r.body));
      worker_.Post([this, shared, body]() -> std::function<void()> {
        std::optional<ImageInfo> info = Check(*body);
        ShrinkLarge(*body, info);
        std::string why = info ? Store(shared->folder, shared->target, *body) : Refusal(*body);
        const bool stored = info && why.empty();
        body->clear();
        return [this, shared, info, stored, why = std::move(why)] {
          if (stored) {
            if (shared->done) shared->done(CachedImage{shared->target.string(), shared->key, *info});
            return;
          }
          Failed(std::move(*shared), why);
        };
      });
    });
  }

  void Failed(Job job, const std::string& why) {
    LogInfo(kSub, "download failed for " + job.key + ": " + why);
    if (job.req.retries > 0) {
      --job.req.retries;
      Fetch(std::move(job));
      return;
    }
    if (job.done) job.done(std::nullopt);
  }

  // "" when written, else why not (logged on the main thread: log sinks are
  // not for other threads). Worker thread, one job at a time, so folder writes
  // and evictions never race.
  std::string Store(const fs::path& folder, const fs::path& target, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (fs::symlink_status(folder, ec).type() != fs::file_type::directory)
      return "the cache folder is not a plain folder: " + folder.string();
    Evict(folder, target);
    if (!WriteAtomically(folder, target, bytes)) return "cannot write " + target.string();
    return "";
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
  HttpClient& http_;
  ImageDecoder& decoder_;
  int maxFiles_;
  // HTTP callbacks that arrive after the cache is gone find this expired.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Last, so it stops (and its jobs, which use the members above) first.
  BackgroundWorker worker_;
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
