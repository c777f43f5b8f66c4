#pragma once
// Helpers shared by the platform tests: captured log lines, a scratch folder,
// and keys that stay unique within the process (the once-per-key warnings are
// process-wide, so a repeated test must not reuse a key).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace platform::test {

struct LogLine {
  LogLevel level;
  std::string subsystem, message;
};

/// Collects every log line while alive; restores the previous sink after.
class LogCapture {
 public:
  LogCapture()
      : previous_(SetLogSink([this](LogLevel level, std::string_view sub, std::string_view msg) {
          lines.push_back({level, std::string(sub), std::string(msg)});
        })) {}
  ~LogCapture() { SetLogSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// Lines at level from subsystem.
  std::vector<LogLine> From(LogLevel level, std::string_view subsystem) const {
    std::vector<LogLine> out;
    for (const LogLine& l : lines) {
      if (l.level == level && l.subsystem == subsystem) out.push_back(l);
    }
    return out;
  }

  std::vector<LogLine> lines;

 private:
  LogSink previous_;
};

/// A fresh folder under the build tree, removed with its contents after.
class TempDir {
 public:
  TempDir() {
    std::filesystem::create_directories(DROVIX_TEST_TMP_ROOT);
    std::string pattern = std::string(DROVIX_TEST_TMP_ROOT) + "/platform-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string UniqueKey(std::string_view base) {
  static std::atomic<int> counter{0};
  return std::string(base) + "#" + std::to_string(counter.fetch_add(1));
}

}  // namespace platform::test
