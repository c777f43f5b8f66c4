#pragma once
// Shared helpers for the level tests: log capture and readable record output.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/level/LevelParser.h"
#include "game/level/LevelRecords.h"
#include "platform/Log.h"

namespace game {

// Records print as their level text, so a failed comparison shows the difference.
inline void PrintTo(const ReadData& data, std::ostream* os) { *os << FormatLevel(data); }

}  // namespace game

namespace level_test {

struct LoggedLine {
  platform::LogLevel level;
  std::string subsystem;
  std::string message;
};

// Captures every log line for the lifetime of the object.
class LogCapture {
 public:
  LogCapture() {
    previousLevel_ = platform::GetLogLevel();
    platform::SetLogLevel(platform::LogLevel::Debug);
    previous_ = platform::SetLogSink([this](platform::LogLevel level, std::string_view sub, std::string_view msg) {
      lines.push_back({level, std::string(sub), std::string(msg)});
    });
  }
  ~LogCapture() {
    platform::SetLogSink(previous_);
    platform::SetLogLevel(previousLevel_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LoggedLine> lines;

 private:
  platform::LogSink previous_;
  platform::LogLevel previousLevel_;
};

}  // namespace level_test
