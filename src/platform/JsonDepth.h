#pragma once
// A bound on JSON nesting. The parser itself is iterative, but copying, comparing
// or printing a parsed value recurses once per level, so a hostile file nested
// thousands deep overflows the stack long after it parsed.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

/// Deeper than anything we write or read by a wide margin.
inline constexpr int kMaxJsonDepth = 64;

/// "" when no array or object in text opens more than maxDepth levels deep,
/// else the error to report. Linear; strings (with escapes) are skipped.
std::string JsonNestingProblem(std::string_view text, int maxDepth = kMaxJsonDepth);

/// Parses text into a value, refusing nesting beyond kMaxJsonDepth; on failure
/// returns nullopt and fills error (when given). Never throws.
std::optional<nlohmann::json> ParseJsonBounded(std::string_view text, std::string* error);

}  // namespace platform
