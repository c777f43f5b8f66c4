#pragma once
// One entry of the cross-promotion feed.
#include <string>

namespace game {

struct AdGamesDetail {
  std::string GameName;         // "nm"
  std::string GameDescription;  // "ds"
  std::string GameID;           // "id": the store package id
  std::string IconImageLink;    // "ic": appended to the feed's "url" to fetch the icon
  bool operator==(const AdGamesDetail&) const = default;
};

}  // namespace game
