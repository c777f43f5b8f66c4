#pragma once
// Shortest round-trip text of a float without std::to_chars (standard
// libraries that lack the floating-point overloads, such as libc++ 13).
#include <string>

namespace game {

/// The shortest decimal text that reads back as exactly `value` (finite
/// values only), fixed or scientific, whichever is shorter.
std::string ShortestFloatText(float value);

}  // namespace game
