// The report's generated section: replaced between its markers, the rest of
// the page kept byte for byte, and a page edited out of shape left alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "DocSection.h"

namespace {

using levelgen::kReportBegin;
using levelgen::kReportEnd;
using levelgen::ReplaceSection;

// The body must bring its own final newline, or the end marker joins the body's last line. An
// empty body puts the two markers on neighbouring lines.
std::string Section(const std::string& body) { return std::string(kReportBegin) + "\n" + body + kReportEnd + "\n"; }

TEST(DocSection, ReplacesOnlyBetweenTheMarkers) {
  const std::string body = "| a | b |\n";
  struct Case {
    const char* what;
    std::string page;
    std::optional<std::string> expected;
  };
  // nullopt stands for a page that is refused. An appended section follows one blank line, whether
  // or not the page ended in a newline: "text" gains two newlines, "here\n" gains one.
  const Case cases[] = {
      {"old section in the middle", "# Levels\n\nhand\n" + Section("old\nlines\n") + "\nmore hand\n",
       "# Levels\n\nhand\n" + Section(body) + "\nmore hand\n"},
      {"empty section", "top\n" + Section("") + "bottom", "top\n" + Section(body) + "bottom"},
      {"markers at the very end, no newline", "top\n" + std::string(kReportBegin) + "\n" + kReportEnd,
       "top\n" + Section(body)},
      {"no markers: appended", "# Levels\ntext", "# Levels\ntext\n\n" + Section(body)},
      {"end before begin", std::string(kReportEnd) + "\n" + kReportBegin + "\n", std::nullopt},
      {"begin twice", Section("x") + Section("y"), std::nullopt},
      {"begin without end", "top\n" + std::string(kReportBegin) + "\nhand text\n", std::nullopt},
      {"a marker inside a line is not a marker", "see " + std::string(kReportEnd) + " here\n",
       "see " + std::string(kReportEnd) + " here\n\n" + Section(body)},
  };
  for (const Case& c : cases) {
    const auto out = ReplaceSection(c.page, body);
    EXPECT_EQ(out, c.expected) << c.what;
    if (out) {
      // Running again must find the section just written and replace it with itself; this also
      // proves that an appended section is not appended a second time. Refused pages have no
      // output to feed back.
      EXPECT_EQ(ReplaceSection(*out, body), out) << c.what << ": a second run changes nothing";
    }
  }
}

}  // namespace
