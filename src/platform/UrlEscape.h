#pragma once
// Escaping text for use inside a URL.
#include <string>
#include <string_view>

namespace platform {

/// Form-style URL escaping of UTF-8 text: ASCII letters, digits and "-_.~"
/// stay, a space becomes "+", every other byte becomes "%XX" (upper-case hex).
std::string EscapeUrl(std::string_view text);

}  // namespace platform
