/*
 * Opens a path, checks through the open descriptor that it is a regular file within the limit, and
 * then copies out its bytes. ReadFileHead stops at a prefix and trusts the size taken at the
 * start, while ReadFileBounded reads until end of file and so notices growth. Both report failure
 * through Fail, and Fd closes the descriptor on every return path.
 */
#include "platform/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

std::optional<std::string> Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return std::nullopt;
}

// Sole owner of a descriptor; a copy would close the same number twice, perhaps after it had been
// reused. A negative value from a failed open is held but not closed.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> ReadFileHead(const std::string& path, std::size_t maxBytes, std::size_t headBytes,
                                        std::uint64_t* size, std::string* error) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return Fail(error, path + ": " + std::strerror(errno));
  struct stat st {};
  // Asks the descriptor, not the path, so the answer still describes the file being read if the
  // path is replaced meanwhile.
  if (::fstat(fd.get(), &st) != 0) return Fail(error, path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Fail(error, path + ": not a regular file");
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes)
    return Fail(error, path + ": larger than " + std::to_string(maxBytes) + " bytes");
  std::string head(std::min<std::size_t>(headBytes, static_cast<std::size_t>(st.st_size)), '\0');
  std::size_t used = 0;
  while (used < head.size()) {
    const ssize_t n = ::read(fd.get(), head.data() + used, head.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(error, path + ": " + std::strerror(errno));
    }
    // The file shrank after fstat; the resize below drops the unread zero bytes.
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  head.resize(used);
  // The whole file's size from fstat, not the count returned; left untouched on failure.
  if (size) *size = static_cast<std::uint64_t>(st.st_size);
  return head;
}

std::optional<std::string> ReadFileBounded(const std::string& path, std::size_t maxBytes, std::string* error) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return Fail(error, path + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Fail(error, path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Fail(error, path + ": not a regular file");
  const std::string tooLarge = path + ": larger than " + std::to_string(maxBytes) + " bytes";
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) return Fail(error, tooLarge);

  std::string text;
  text.resize(static_cast<std::size_t>(st.st_size));
  std::size_t used = 0;
  for (;;) {
    // One byte of room past the limit shows a file that grew while we read.
    if (used == text.size()) {
      if (text.size() > maxBytes) return Fail(error, tooLarge);
      // Growing also keeps read from being asked for 0 bytes, whose result of 0 would pass for end
      // of file. A 10000-byte file under a 1 MiB limit fills its buffer, grows it to 20000, reads
      // 0 and is trimmed back to 10000.
      text.resize(std::min(maxBytes + 1, std::max<std::size_t>(text.size() * 2, 4096)));
    }
    const ssize_t n = ::read(fd.get(), text.data() + used, text.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(error, path + ": " + std::strerror(errno));
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > maxBytes) return Fail(error, tooLarge);
  text.resize(used);
  return text;
}

}  // namespace platform
