#pragma once
// Icons that could not be had today, remembered in the store: a row whose
// icon failed does not ask for it again on every opening of the list, only on
// a later day.
#include <string>

namespace game {

/// Store key: a JSON object of icon address -> the "dd/MM/yyyy" day it failed.
inline constexpr const char* kMoreGameFailedIcons = "MoreGameFailedIcons";
/// At most this many addresses are remembered (the day's first ones).
inline constexpr int kMaxFailedIcons = 256;

/// True when the icon at url failed today (by the installed clock).
bool IconFailedToday(const std::string& url);
/// Remembers that the icon at url failed today; entries of other days go.
void RememberIconFailure(const std::string& url);

}  // namespace game
