/*
 * Exercises settings read from JSON text or from a file, and the lookups on them. Parsing gives
 * either settings or an empty result with an error message, and lookups return text, falling back
 * to the caller's default for a missing key.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "platform/Settings.h"

namespace platform {
namespace {

using test::LogCapture;

TEST(Settings, TextIsKeptAsTextAndOtherValuesAsTheirJson) {
  std::string error;
  const auto s = Settings::FromJson(
      R"({"support": "help@example.com", "count": 3, "ratio": 2.5, "on": true, "none": null, "list": [1, "a"]})",
      &error);
  ASSERT_TRUE(s.has_value()) << error;
  // Values that are not text come back as compact JSON, so the space inside the list is gone.
  const std::pair<const char*, const char*> expected[] = {
      {"support", "help@example.com"}, {"count", "3"},  {"ratio", "2.5"},
      {"on", "true"},                  {"none", "null"}, {"list", R"([1,"a"])"},
  };
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(s->Has(key));
    EXPECT_EQ(s->Get(key), value);
  }
}

TEST(Settings, MissingKeyReturnsDefaultAndWarnsOnce) {
  // A fresh key, because a name already warned about in this process could stay silent.
  const std::string key = test::UniqueKey("promoHost");
  Settings s;
  s.Set("present", "yes");
  LogCapture log;
  EXPECT_FALSE(s.Has(key));
  EXPECT_EQ(s.Get(key, "fallback"), "fallback");
  // Without a default a missing key reads as empty text; this second miss must add no warning.
  EXPECT_EQ(s.Get(key), "");
  EXPECT_EQ(s.Get("present"), "yes");
  const auto warnings = log.From(LogLevel::Warning, "SETTINGS");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].message.find(key), std::string::npos);
}

TEST(Settings, RejectsTextThatIsNotAJsonObject) {
  for (std::string_view json : {"", "{", "{\"a\": }", "[1, 2]", "\"text\"", "42", "{\"a\": 1} trailing"}) {
    SCOPED_TRACE(std::string(json));
    std::string error;
    EXPECT_FALSE(Settings::FromJson(json, &error).has_value());
    EXPECT_FALSE(error.empty());
    // Passing null for the error is allowed, and the result stays the same.
    EXPECT_FALSE(Settings::FromJson(json, nullptr).has_value());
  }
}

TEST(Settings, LoadFileReadsAFileAndReportsProblemsWithThePath) {
  test::TempDir dir;
  const std::string good = dir.File("settings.json");
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // it is loaded.
  std::ofstream(good) << R"({"adKeyword": "puzzle"})";
  std::string error;
  const auto s = Settings::LoadFile(good, &error);
  ASSERT_TRUE(s.has_value()) << error;
  EXPECT_EQ(s->Get("adKeyword"), "puzzle");

  const std::string broken = dir.File("broken.json");
  std::ofstream(broken) << "{ not json";
  EXPECT_FALSE(Settings::LoadFile(broken, &error).has_value());
  EXPECT_NE(error.find(broken), std::string::npos);

  const std::string missing = dir.File("missing.json");
  EXPECT_FALSE(Settings::LoadFile(missing, &error).has_value());
  EXPECT_NE(error.find(missing), std::string::npos);
}

}  // namespace
}  // namespace platform
