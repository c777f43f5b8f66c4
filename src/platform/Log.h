#pragma once
// Levelled log on stderr with a subsystem prefix ("ADS: rewarded load failed").
// Tests install a sink to capture lines.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

using LogSink = std::function<void(LogLevel level, std::string_view subsystem, std::string_view message)>;

/// Writes one line "LEVEL SUBSYSTEM: message" to stderr (or to the installed sink).
void Log(LogLevel level, std::string_view subsystem, std::string_view message);
inline void LogDebug(std::string_view sub, std::string_view msg) { Log(LogLevel::Debug, sub, msg); }
inline void LogInfo(std::string_view sub, std::string_view msg) { Log(LogLevel::Info, sub, msg); }
inline void LogWarning(std::string_view sub, std::string_view msg) { Log(LogLevel::Warning, sub, msg); }
inline void LogError(std::string_view sub, std::string_view msg) { Log(LogLevel::Error, sub, msg); }

/// The stderr line for these parts, without the newline; control characters in
/// the message are escaped so outside text cannot forge extra lines.
std::string FormatLogLine(LogLevel level, std::string_view subsystem, std::string_view message);

/// Replaces the output; an empty sink restores stderr. Returns the previous sink.
LogSink SetLogSink(LogSink sink);
/// Lines below this level are dropped (default Info).
void SetLogLevel(LogLevel minimum);
LogLevel GetLogLevel();

}  // namespace platform
