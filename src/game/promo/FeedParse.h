#pragma once
// The cross-promotion feed's text read into records. The text comes from a
// web service: whatever cannot be read is logged and left out, never thrown.
#include <string>
#include <string_view>
#include <vector>

#include "game/promo/AdGamesDetail.h"

namespace game {

struct FeedRecords {
  bool object = false;               // the text was a JSON object (else nothing was read)
  std::string url;                   // base address of the icons ("url"); empty when absent
  std::vector<AdGamesDetail> games;  // whole entries, in feed order
};

/// Reads a feed; an empty list at worst.
FeedRecords ParseFeed(std::string_view text);

}  // namespace game
