/*
 * Schedules reminders that call the player back, one per title, each further ahead than the one
 * before. Start runs the whole sequence: it trims the titles to those with a message, draws a
 * random order into messageIndex, cancels what was scheduled earlier, registers the channel and
 * sends. CreateNewNotification uses that order to choose which title and message go out at each
 * step. As this happens on every Start, the reminders are counted anew from that moment.
 */
#include "game/notify/NotificationManager.h"

#include <algorithm>

#include "engine/Random.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace game {

namespace {
constexpr const char* kSub = "NOTIFY";
constexpr std::int64_t kSecondsPerDay = 86400;
}  // namespace

// Position matters: title k goes out with message k of DefaultMessages. Both lists have 14
// entries, and adding, removing or moving one here calls for the same change there.
std::vector<std::string> NotificationManager::DefaultTitles() {
  return {"🔔 Bonus Alert!",
          "Try to solve this! 🤔",
          "⭐ New Levels Unlocked!",
          "👋 We've Missed You!",
          "🎁 Congratulations!",
          "📍 Attention, Drovix Masters!",
          "💪🏻 Keep Up The Great Progress!",
          "🪙 Welcome-back Gift Are Waiting!",
          "🌟 Drovix Is Waiting!",
          "🧠 Your Mind Needs Exercise!",
          "🎲 We Can't Wait To Have You Back!",
          "🎉 Your Jackpot Is Up Now!",
          "📣 You're Forgot Something!",
          "⏰ Don't Wait Any Longer!"};
}

// Neighbouring literals with no comma between them form one message, as in the third entry. A
// comma lost between two messages would join them and shift every later pair.
std::vector<std::string> NotificationManager::DefaultMessages() {
  return {"Drovix bonus awaits you. Hurry Up!",
          "Hey, You are able to solve this pin challenge? Let's try out.",
          "Embark on an epic journey as you explore a mesmerizing world filled with challenging puzzles and "
          "obstacles. Can you conquer them all?",
          "It's time to come back to the excitement you've been missing. #Drovix",
          "You've earned a well-deserved reward. Come and claim now.",
          "Get ready to sharpen your mind and embark on a mind-bending journey.",
          "You completed the challenging Level. That's an impressive feat. Keep pushing forward.",
          "We have prepared an exclusive set of brain-boosting challenges with great reward just for you.",
          "You've been away for a while, but we know your thirst for knowledge and your desire to solve "
          "captivating puzzles never truly fades.",
          "We've missed exercising those brain muscles with you.",
          "Let's make new memories together in the world of gaming. ",
          "Come open your jackpot and discover a fantastic surprises.",
          "Step back into the realm of mental acuity and reclaim your status as a master of puzzles and enigmas.",
          "Rediscover the joy of exercising your mind, expanding your knowledge, and solving captivating puzzles."};
}

// Returns distinct numbers in the order drawn, with max counted as excluded. When count equals the
// size of the range, the result is a shuffle of it: 0, 4, 4 may give 2, 0, 3, 1.
std::vector<int> NotificationManager::GenerateRandomNumberList(int min, int max, int count) {
  std::vector<int> out;
  // Computed in long long because max − min can overflow an int; an empty or reversed range counts
  // as 0.
  const long long span = max > min ? static_cast<long long>(max) - min : 0;
  if (count > span) {
    platform::LogWarning(kSub, "asked for " + std::to_string(count) + " distinct numbers from a range of " +
                                   std::to_string(span) + "; giving " + std::to_string(span));
    // Without this cap the loop below would never end, as a range of 3 cannot supply 4 distinct
    // numbers.
    count = static_cast<int>(span);
  }
  if (count <= 0) return out;
  out.reserve(static_cast<std::size_t>(count));
  // Repeats are thrown away and drawn again, so the last free value of a full range takes the most
  // tries. This suits short lists such as the 14 reminders, not large ranges.
  while (static_cast<int>(out.size()) < count) {
    const int v = OrderRandom().Range(min, max);
    if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  }
  return out;
}

// The static local gives the program a single generator, made on first use, whose state carries
// over between calls.
engine::Random& NotificationManager::OrderRandom() {
  static engine::Random random;
  return random;
}

platform::NotificationChannel NotificationManager::CreateNotificationChannel() {
  platform::NotificationChannel c;
  // Has to be the same name SendNewNotification passes, as that is how a reminder finds its
  // channel.
  c.id = ChannelName;
  c.name = "Notification";
  c.description = "Notification";
  c.importance = platform::Importance::High;
  c.canBypassDnd = false;
  c.canShowBadge = false;
  c.enableLights = false;
  c.enableVibration = false;
  c.vibrationPattern.clear();
  c.lockScreenVisibility = platform::LockScreenVisibility::Private;
  return c;
}

// dayCount starts at 1, while the lists start at 0.
platform::Notification NotificationManager::CreateNewNotification(int dayCount) {
  platform::Notification n;
  const auto place = static_cast<std::size_t>(dayCount - 1);
  // Without a drawn order, the pairs go out as listed.
  const int pair = place < messageIndex.size() ? messageIndex[place] : dayCount - 1;
  const auto k = static_cast<std::size_t>(pair);
  // An index outside a list leaves that text unset. This also covers a dayCount of 0, whose −1
  // becomes a huge std::size_t and fails both tests.
  if (k < titles.size()) n.title = titles[k];
  if (k < messages.size()) n.text = messages[k];
  n.smallIcon = "icon_1";
  n.largeIcon = "icon_2";
  // Widened to 64 bits before multiplying, so long spans do not overflow. With a dayInterval of 2,
  // reminder 3 fires 3 × 2 × 86400 = 518400 seconds from now, which is six days.
  n.fireTime = platform::AddSeconds(platform::Get().clock->Now(),
                                    static_cast<std::int64_t>(dayCount) * dayInterval * kSecondsPerDay);
  n.shouldAutoCancel = true;
  n.showTimestamp = true;
  return n;
}

void NotificationManager::SendNewNotification() {
  auto* service = platform::Get().notifications;
  if (!service) return;
  const int count = static_cast<int>(titles.size());
  for (int d = 1; d <= count; ++d) {
    const int id = service->SendNotification(CreateNewNotification(d), ChannelName);
    // The first reminder not reported as scheduled ends the series; those sent before it are left
    // in place.
    if (service->CheckScheduledNotificationStatus(id) != platform::NotificationStatus::Scheduled) {
      platform::LogInfo(kSub, "reminder " + std::to_string(d) + " is not reported scheduled; stopping there");
      return;
    }
  }
}

void NotificationManager::Start() {
  const int n = static_cast<int>(titles.size());
  // A title needs its body: pairs beyond the shorter list are not used.
  if (messages.size() < titles.size())
    platform::LogWarning(kSub, "fewer messages than titles; the titles without a body are left out");
  const int pairs = std::min(n, static_cast<int>(messages.size()));
  // Seeding from the clock lets the order differ between starts, and it has to happen before
  // messageIndex is drawn.
  OrderRandom().Seed(static_cast<std::uint64_t>(platform::ToSerialSeconds(platform::Get().clock->Now())));
  // Only titles is cut, because its size sets how many reminders are sent. Surplus messages stay
  // in their list but are not picked, as the drawn indices are below pairs.
  if (pairs < n) titles.resize(static_cast<std::size_t>(pairs));
  messageIndex = GenerateRandomNumberList(0, pairs, pairs);
  auto* service = platform::Get().notifications;
  if (!service) return;
  // Cancelling comes first, or each start would add another set beside the earlier one; the
  // channel is registered before the reminders that refer to it.
  service->CancelAllNotifications();
  service->RegisterNotificationChannel(CreateNotificationChannel());
  SendNewNotification();
}

}  // namespace game
