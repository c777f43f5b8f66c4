#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Services.h"
#include "platform/UrlEscape.h"

namespace platform {
namespace {

TEST(UrlEscape, KeepsUnreservedBytesWritesSpacesAsPlusAndEscapesTheRest) {
  // Escaping works byte by byte with upper-case hex, so the two bytes C3 A9 become %C3%A9; a real
  // plus becomes %2B because + stands for a space.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"AZaz09-_.~", "AZaz09-_.~"},
      {"a b", "a+b"},
      {"a+b", "a%2Bb"},
      {"?&=#%/:@", "%3F%26%3D%23%25%2F%3A%40"},
      {"\xC3\xA9", "%C3%A9"},
      {std::string_view("\0\n", 2), "%00%0A"},
      {"\xFF", "%FF"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(EscapeUrl(in), out) << in;
}

TEST(Share, WithoutAShareSheetTheDefaultLogsAndSharesNothing) {
  test::LogCapture log;
  Services saved = Get();
  Install({});
  ASSERT_NE(Get().share, nullptr);
  EXPECT_EQ(Get().share->ShareText("hello", "title"), ShareResult::Unavailable);
  EXPECT_EQ(log.From(LogLevel::Info, "SHARE").size(), 1u);
  Install(saved);
}

TEST(Share, TheRecordingDoubleKeepsWhatItWasGiven) {
  RecordingShare share;
  share.result = ShareResult::Shared;
  EXPECT_EQ(share.ShareText("text", "title"), ShareResult::Shared);
  EXPECT_EQ(share.texts, std::vector<std::string>{"text"});
  EXPECT_EQ(share.titles, std::vector<std::string>{"title"});
}

}  // namespace
}  // namespace platform
