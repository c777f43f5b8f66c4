#include "frontend/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace frontend {
namespace {

// An SDL stream that appends everything written to a string.
SDL_RWops* StringWriter(std::string* out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  // The stream only borrows the string, which must outlive it.
  rw->hidden.unknown.data1 = out;
  rw->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
    // Only "where am I" is asked of a stream that just grows.
    if (whence != RW_SEEK_CUR) return -1;
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    // SDL expects the number of objects written, not bytes.
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

bool PngFail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Writes bytes to file, every failure reported (flush, sync and close included)
// under the name shown.
bool WriteAll(const std::string& bytes, const std::string& file, const std::string& shown, bool sync,
              std::string* error) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return PngFail(error, "cannot write " + shown + ": " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
                       (!sync || ::fsync(::fileno(f)) == 0);
  const int writeErrno = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed)
    return PngFail(error, "cannot write " + shown + ": " + std::strerror(written ? errno : writeErrno));
  return true;
}

}  // namespace

bool SavePngFile(SDL_Surface* surface, const std::string& path, std::string* error) {
  std::string png;
  SDL_RWops* rw = StringWriter(&png);
  if (!rw) return PngFail(error, std::string("cannot encode the picture: ") + SDL_GetError());
  if (IMG_SavePNG_RW(surface, rw, 1) != 0 || png.empty())
    return PngFail(error, std::string("cannot encode the picture: ") + IMG_GetError());
  // Into a temporary file beside the target, renamed over it once complete: a
  // full disk leaves the old picture in place, never a cut-off one. Devices
  // (/dev/stdout, /dev/full) are written in place: they cannot be renamed over.
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
    return WriteAll(png, path, path, false, error);
  std::string temp = path + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return PngFail(error, "cannot write " + path + ": " + std::strerror(errno));
  ::close(fd);
  if (!WriteAll(png, temp, path, true, error)) {
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const int why = errno;
    std::remove(temp.c_str());
    return PngFail(error, "cannot write " + path + ": " + std::strerror(why));
  }
  // mkstemp made it private; a picture reads as any file the user writes.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(path.c_str(), 0666 & ~mask);
  return true;
}

}  // namespace frontend
