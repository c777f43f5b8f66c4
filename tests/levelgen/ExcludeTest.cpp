// The exclude file: candidates set aside by hand, and the lines it refuses.
#include <gtest/gtest.h>

#include "Exclude.h"

namespace {

// Parses exclude text and asks which keys the list then holds. A key is a kind, a level and an
// attempt, where "b" is looked up as false and "c" as true. Bad text and an unreadable file must
// both return false with a message.
TEST(Exclude, ReadsKindLevelAndAttempt) {
  levelgen::ExcludeList list;
  std::string error;
  ASSERT_TRUE(list.Parse("# lost in the browser\nb 120 4\n\n  c 7 0   # twice the same\nc 7 0\nb 1 13\n", error)) << error;
  // Four entries make three keys, because the repeated one counts once.
  EXPECT_EQ(list.size(), 3u);
  EXPECT_TRUE(list.Has(false, 120, 4));
  EXPECT_TRUE(list.Has(true, 7, 0));
  EXPECT_TRUE(list.Has(false, 1, 13));
  EXPECT_FALSE(list.Has(true, 120, 4)) << "the kind belongs to the key";
  EXPECT_FALSE(list.Has(false, 120, 3));
  EXPECT_FALSE(list.Has(false, 7, 0));
}

TEST(Exclude, RefusesBadLinesByNumber) {
  struct Case {
    const char* text;
    const char* line;  // the line the message names
  };
  const Case cases[] = {
      {"x 12 3\n", "line 1"},        {"b 12\n", "line 1"},       {"b 12 3 4\n", "line 1"},
      {"b 0 1\n", "line 1"},         {"c -1 2\n", "line 1"},     {"b 5 -1\n", "line 1"},
      {"b 5 1\nb12 3\n", "line 2"},  {"b 5 one\n", "line 1"},    {"\n\nc 3 x\n", "line 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    levelgen::ExcludeList list;
    std::string error;
    EXPECT_FALSE(list.Parse(c.text, error));
    EXPECT_NE(error.find(c.line), std::string::npos) << error;
  }
}

TEST(Exclude, AMissingFileIsAnError) {
  levelgen::ExcludeList list;
  std::string error;
  EXPECT_FALSE(list.Load("/nonexistent/exclude.txt", error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

}  // namespace
