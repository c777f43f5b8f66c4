/*
 * Counts open brackets outside strings in one pass over the raw text, and runs the parser only
 * when that count stays within the limit. Malformed text can pass the scan and then fails in the
 * parser.
 */
#include "platform/JsonDepth.h"

namespace platform {

std::string JsonNestingProblem(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Steps over the escaped character, so the \" in "a\"[" does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > maxDepth)
          return "JSON nested deeper than " + std::to_string(maxDepth) + " levels (at byte " + std::to_string(i) + ")";
        break;
      case ']':
      case '}':
        // A stray closer must not push depth below zero, or "]]]" would earn the text three extra
        // levels.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return "";
}

std::optional<nlohmann::json> ParseJsonBounded(std::string_view text, std::string* error) {
  std::string problem = JsonNestingProblem(text);
  if (problem.empty()) {
    try {
      return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
      problem = e.what();
    }
  }
  if (error != nullptr) *error = std::move(problem);
  return std::nullopt;
}

}  // namespace platform
