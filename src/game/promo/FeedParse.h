#pragma once
// The cross-promotion feed's text read into records. The text comes from a
// web service: whatever cannot be read is logged and left out, never thrown.
#include <cstddef>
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

/// The most feed text that is kept or read. A real feed is a few kilobytes; the
/// bound keeps each parse (on the main thread) to a few milliseconds.
inline constexpr std::size_t kMaxFeedBytes = std::size_t{64} << 10;

/// The most games listed; a feed with more is cut to its first ones (each row
/// is a frame's work and an icon download).
inline constexpr std::size_t kMaxFeedGames = 100;

/// Reads a feed; an empty list at worst, at most kMaxFeedGames games.
FeedRecords ParseFeed(std::string_view text);

/// "" when text reads as a feed, else why not: at most kMaxFeedBytes, one JSON
/// object and nothing after it, a text "url", a "list" array whose every entry
/// is an object with "nm", "ds", "ic" and "id" as texts or numbers. Only such a
/// text is kept in the cache.
std::string FeedProblem(std::string_view text);

}  // namespace game
