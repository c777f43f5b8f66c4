// xdg-open, started directly with an argument vector: the URL is one argv
// element, so nothing in it is ever read by a shell.
#if !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "platform/Log.h"
#include "platform/Services.h"

#if !defined(__EMSCRIPTEN__)
extern char** environ;
#endif

namespace platform {
namespace {

constexpr const char* kSub = "URL";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

#if !defined(__EMSCRIPTEN__)
// The child's exit status arrives later; a thread per URL waits for it so no
// zombie is left and the caller never blocks.
void ReapInBackground(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    pid_t r;
    do {
      r = waitpid(pid, &status, 0);
    } while (r == -1 && errno == EINTR);
    if (r != pid) return;
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      LogWarning(kSub, "xdg-open exited with " + std::to_string(WEXITSTATUS(status)));
    } else if (WIFSIGNALED(status)) {
      LogWarning(kSub, "xdg-open was ended by signal " + std::to_string(WTERMSIG(status)));
    }
  }).detach();
}
#endif

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  std::size_t schemeLength = 0;
  for (std::string_view scheme : {"http://", "https://", "mailto:"}) {
    if (StartsWithNoCase(url, scheme)) {
      schemeLength = scheme.size();
      break;
    }
  }
  if (schemeLength == 0 || url.size() == schemeLength) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

bool XdgUrlOpener::Open(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    LogWarning(kSub, "refused to open a URL that is not http, https or mailto: " + url);
    return false;
  }
#if defined(__EMSCRIPTEN__)
  // No processes in the browser: the web entry installs its own opener.
  LogWarning(kSub, "xdg-open is not available here: " + url);
  return false;
#else
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) {
    LogError(kSub, "cannot prepare to start xdg-open");
    return false;
  }
  // The game may block or ignore signals (SIGPIPE for sockets); the browser
  // launcher should start with the ordinary set.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string program = "xdg-open";
  std::string argument = url;
  std::array<char*, 3> argv{program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    LogError(kSub, std::string("cannot start xdg-open: ") + std::strerror(rc));
    return false;
  }
  try {
    ReapInBackground(pid);
  } catch (const std::exception& e) {
    LogWarning(kSub, std::string("xdg-open started but cannot be waited for: ") + e.what());
  }
  return true;
#endif
}

}  // namespace platform
