#include "platform/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {
namespace {

struct LogState {
  std::mutex mutex;
  std::shared_ptr<const LogSink> sink;  // null: stderr
  std::atomic<LogLevel> minimum{LogLevel::Info};
};

// Never destroyed: detached threads (the URL opener's reaper) may log during exit.
LogState& State() {
  static LogState* state = new LogState;
  return *state;
}

std::string_view LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARN";
    case LogLevel::Error: return "ERROR";
  }
  return "LOG";
}

void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xf];
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string FormatLogLine(LogLevel level, std::string_view subsystem, std::string_view message) {
  std::string line;
  line.reserve(subsystem.size() + message.size() + 10);
  line += LevelName(level);
  line += ' ';
  if (!subsystem.empty()) {
    AppendEscaped(line, subsystem);
    line += ": ";
  }
  AppendEscaped(line, message);
  return line;
}

void Log(LogLevel level, std::string_view subsystem, std::string_view message) {
  LogState& state = State();
  if (static_cast<int>(level) < static_cast<int>(state.minimum.load(std::memory_order_relaxed))) return;
  try {
    std::shared_ptr<const LogSink> sink;
    {
      std::lock_guard lock(state.mutex);
      sink = state.sink;
    }
    // Called outside the lock so a sink may itself log or swap sinks.
    if (sink) {
      (*sink)(level, subsystem, message);
      return;
    }
    std::string line = FormatLogLine(level, subsystem, message);
    line += '\n';
    // One write per line keeps lines from different threads whole.
    std::fwrite(line.data(), 1, line.size(), stderr);
  } catch (...) {
    // Logging must never take the caller down; a failing sink loses its line.
  }
}

LogSink SetLogSink(LogSink sink) {
  LogState& state = State();
  std::shared_ptr<const LogSink> next;
  if (sink) next = std::make_shared<const LogSink>(std::move(sink));
  std::shared_ptr<const LogSink> previous;
  {
    std::lock_guard lock(state.mutex);
    previous = std::exchange(state.sink, std::move(next));
  }
  return previous ? *previous : LogSink{};
}

void SetLogLevel(LogLevel minimum) { State().minimum.store(minimum, std::memory_order_relaxed); }

LogLevel GetLogLevel() { return State().minimum.load(std::memory_order_relaxed); }

}  // namespace platform
