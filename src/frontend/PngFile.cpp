/*
 * Encodes a surface as PNG into a string, then writes that string to disk in one go. Because the
 * file is opened only after encoding succeeded, a failed encode leaves an existing file at the
 * path untouched.
 */
#include "frontend/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

bool SavePngFile(SDL_Surface* surface, const std::string& path, std::string* error) {
  std::string png;
  SDL_RWops* rw = StringWriter(&png);
  if (!rw) return Fail(error, std::string("cannot encode the picture: ") + SDL_GetError());
  // The last argument makes SDL_image close the stream, which runs the close callback and frees
  // it, so rw must not be used afterwards.
  if (IMG_SavePNG_RW(surface, rw, 1) != 0 || png.empty())
    return Fail(error, std::string("cannot encode the picture: ") + IMG_GetError());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return Fail(error, "cannot write " + path + ": " + std::strerror(errno));
  // Buffered data can still fail to reach the disk after fwrite, so the flush counts as part of
  // writing.
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size() && std::fflush(file) == 0;
  // Saved before fclose, which may overwrite errno. The message uses this value when writing
  // failed and the current errno when only closing did.
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed)
    return Fail(error, "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno));
  return true;
}

}  // namespace frontend
