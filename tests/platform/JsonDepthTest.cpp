/*
 * Checks the nesting limit that is applied to JSON text, first through the scanner that judges raw
 * text, then through the bounded parse, and last through the settings loader. All three tests take
 * deep input from one helper, and a refusal must come back as an error message rather than a
 * crash.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/JsonDepth.h"
#include "platform/Settings.h"

namespace platform {
namespace {

// The object adds one level to the arrays, so Nested(10) is 11 deep: kMaxJsonDepth - 1 arrays just
// fit and kMaxJsonDepth arrays do not.
std::string Nested(std::size_t depth) {
  return "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

TEST(JsonDepth, CountsOnlyBracketsOutsideStrings) {
  const struct {
    std::string text;
    int max;
    bool within;
  } cases[] = {
      {"{}", 1, true},
      {"{\"a\":[]}", 1, false},
      {"{\"a\":[]}", 2, true},
      {"[\"[[[[{{{{\"]", 1, true},
      {R"(["\"[[[["])", 1, true},   // an escaped quote does not end the string
      {R"(["\\", [[]]])", 2, false},  // an escaped backslash does
      {"[][][][]", 1, true},
      {Nested(kMaxJsonDepth - 1), kMaxJsonDepth, true},
      {Nested(kMaxJsonDepth), kMaxJsonDepth, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(JsonNestingProblem(c.text, c.max).empty(), c.within);
  }
}

TEST(JsonDepth, BoundedParseRefusesDeepAndBrokenText) {
  std::string error;
  EXPECT_FALSE(ParseJsonBounded(Nested(100000), &error));
  EXPECT_NE(error.find("nested deeper than 64"), std::string::npos) << error;
  EXPECT_FALSE(ParseJsonBounded("{\"a\":", &error));
  EXPECT_FALSE(error.empty());
  const auto ok = ParseJsonBounded(Nested(10), &error);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->is_object());
}

// The reproducer: a 200 KB settings file that used to overflow the stack.
TEST(JsonDepth, ADeeplyNestedSettingsFileIsAnError) {
  std::string error;
  EXPECT_FALSE(Settings::FromJson(Nested(100000), &error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
