/*
 * Swaps the text between two marker lines of a page for a new body, or appends a marked section
 * when the page has neither marker. The rest of the page is kept as it is.
 */
#include "DocSection.h"

#include <string_view>

namespace levelgen {
namespace {

// The offset of the line that is exactly `marker`, npos when none; `count` gets how many there are.
std::size_t FindLine(const std::string& page, std::string_view marker, int& count) {
  count = 0;
  std::size_t found = std::string::npos;
  for (std::size_t at = 0; at < page.size();) {
    const std::size_t end = page.find('\n', at);
    const std::size_t len = (end == std::string::npos ? page.size() : end) - at;
    if (std::string_view(page).substr(at, len) == marker) {
      if (count++ == 0) found = at;
    }
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return found;
}

}  // namespace

std::optional<std::string> ReplaceSection(const std::string& page, const std::string& body) {
  int begins = 0, ends = 0;
  const std::size_t begin = FindLine(page, kReportBegin, begins);
  const std::size_t end = FindLine(page, kReportEnd, ends);
  // The end marker follows the body directly, so a body that isn't empty must end in a newline or
  // the marker will not be found as a line next time.
  const std::string section = std::string(kReportBegin) + "\n" + body + kReportEnd + "\n";
  if (begins == 0 && ends == 0) {
    std::string out = page;
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out + "\n" + section;
  }
  // A lone, repeated or reversed marker leaves no clear span to replace, so nothing is returned.
  if (begins != 1 || ends != 1 || end < begin) return std::nullopt;
  const std::size_t after = page.find('\n', end);
  return page.substr(0, begin) + section + (after == std::string::npos ? "" : page.substr(after + 1));
}

}  // namespace levelgen
