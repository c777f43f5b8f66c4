/*
 * Covers how a log line is formatted, which lines pass the minimum level, and how the sink that
 * receives them is swapped. The level and the sink are shared by the whole process, so a test that
 * changes either must put it back: the fixture restores the level, while tests that install a sink
 * themselves hand the previous one back.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "TestSupport.h"
#include "platform/Log.h"

namespace platform {
namespace {

using test::LogCapture;

// Restores the process-wide minimum level after each test.
class LogTest : public ::testing::Test {
 protected:
  void TearDown() override { SetLogLevel(saved_); }

 private:
  // Read when the fixture is built, so it holds the level from before the test body ran.
  LogLevel saved_ = GetLogLevel();
};

TEST_F(LogTest, LineNamesLevelAndSubsystem) {
  // An empty subsystem drops its space too, and control bytes are written as escapes (newline as
  // \n, 0x01 as \x01), so one message stays one line.
  const std::tuple<LogLevel, const char*, const char*, const char*> cases[] = {
      {LogLevel::Debug, "ENGINE", "tick", "DEBUG ENGINE: tick"},
      {LogLevel::Info, "APP", "started", "INFO APP: started"},
      {LogLevel::Warning, "ADS", "rewarded load failed", "WARN ADS: rewarded load failed"},
      {LogLevel::Error, "STORE", "disk full", "ERROR STORE: disk full"},
      {LogLevel::Info, "", "no subsystem", "INFO no subsystem"},
      {LogLevel::Warning, "URL", "bad\nWARN FAKE: forged\x01", "WARN URL: bad\\nWARN FAKE: forged\\x01"},
  };
  for (const auto& [level, sub, msg, line] : cases) EXPECT_EQ(FormatLogLine(level, sub, msg), line);
}

TEST_F(LogTest, SinkReceivesLinesAtOrAboveTheMinimum) {
  LogCapture log;
  SetLogLevel(LogLevel::Warning);
  LogDebug("T", "d");
  LogInfo("T", "i");
  LogWarning("T", "w");
  LogError("T", "e");
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Warning);
  EXPECT_EQ(log.lines[0].message, "w");
  EXPECT_EQ(log.lines[1].level, LogLevel::Error);
  EXPECT_EQ(log.lines[1].subsystem, "T");

  SetLogLevel(LogLevel::Debug);
  LogDebug("T", "d2");
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(GetLogLevel(), LogLevel::Debug);
}

TEST_F(LogTest, SetLogSinkReturnsThePreviousSink) {
  int outerCount = 0, innerCount = 0;
  LogSink original = SetLogSink([&](LogLevel, std::string_view, std::string_view) { ++outerCount; });
  LogSink outer = SetLogSink([&](LogLevel, std::string_view, std::string_view) { ++innerCount; });
  LogInfo("T", "to inner");
  ASSERT_TRUE(outer);
  SetLogSink(std::move(outer));
  LogInfo("T", "to outer");
  // Both lambdas refer to local counters, so the original sink has to be back before this function
  // returns.
  SetLogSink(std::move(original));
  EXPECT_EQ(innerCount, 1);
  EXPECT_EQ(outerCount, 1);
}

TEST_F(LogTest, AThrowingSinkDoesNotReachTheCaller) {
  LogSink previous = SetLogSink([](LogLevel, std::string_view, std::string_view) {
    throw std::runtime_error("sink broke");
  });
  EXPECT_NO_THROW(LogError("T", "still fine"));
  SetLogSink(std::move(previous));
}

}  // namespace
}  // namespace platform
