#pragma once
// Weekly reminders: every launch cancels what was scheduled and schedules the
// whole series again, one reminder every dayInterval days, pairs in a fresh
// random order.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Random.h"
#include "platform/Notifications.h"

namespace game {

class NotificationManager final : public engine::Component {
 public:
  static constexpr const char* ChannelName = "Notification Channel";

  int dayInterval = 7;
  std::vector<std::string> titles = DefaultTitles();
  std::vector<std::string> messages = DefaultMessages();
  /// The order of the pairs for this run, filled at start.
  std::vector<int> messageIndex;

  static std::vector<std::string> DefaultTitles();
  static std::vector<std::string> DefaultMessages();

  /// Distinct uniform draws from [min, max) in draw order; count <= 0 gives
  /// none, and a count above max - min is clamped to it (it could never be met).
  /// Drawn from OrderRandom().
  static std::vector<int> GenerateRandomNumberList(int min, int max, int count);
  /// The reminders' own generator, seeded from the clock at each start: a draw
  /// from the shared one would shift every level's random sequence after it.
  static engine::Random& OrderRandom();
  static platform::NotificationChannel CreateNotificationChannel();
  /// The reminder for place dayCount (1-based), due dayCount * dayInterval days from now.
  platform::Notification CreateNewNotification(int dayCount);
  /// Schedules the series; stops at the first one the service does not report as scheduled.
  void SendNewNotification();

  void Start() override;
  std::string_view TypeName() const override { return "NotificationManager"; }
};

}  // namespace game
