/*
 * Checks which URL strings IsOpenableUrl accepts, and that XdgUrlOpener turns a refused one away
 * with a single warning.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Services.h"

namespace platform {
namespace {

TEST(UrlOpener, PassesOnlyWebAndMailUrls) {
  const std::pair<std::string_view, bool> cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:help@example.com?subject=Drovix%20help", true},
      {"MailTo:help@example.com", true},
      {"", false},
      {"https://", false},
      {"mailto:", false},
      {"http:/example.com", false},
      {"ftp://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=com.drovix.game", false},
      {"--help", false},
      {" https://example.com", false},
      {"https://example.com/\nsecond", false},
      {std::string_view("https://a\0b", 11), false},
      {"example.com", false},
  };
  for (const auto& [url, ok] : cases) {
    SCOPED_TRACE(std::string(url));
    EXPECT_EQ(IsOpenableUrl(url), ok);
  }
}

TEST(UrlOpener, RefusedUrlIsLoggedAndNotStarted) {
  // The capture must exist before Open runs, since it collects only lines logged while it is
  // alive.
  test::LogCapture log;
  XdgUrlOpener opener;
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  EXPECT_EQ(log.From(LogLevel::Warning, "URL").size(), 1u);
}

}  // namespace
}  // namespace platform
