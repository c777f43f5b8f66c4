#pragma once
// Local notifications, as the phone's notification service offers them:
// channels, notifications scheduled for a local date and time, their status.
// The desktop service keeps the schedule in the key-value store, so it
// outlives the run and `drovix notifications` can list it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/KeyValueStore.h"

namespace platform {

enum class Importance { None, Min, Low, Default, High };
enum class LockScreenVisibility { Secret, Private, Public };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  Importance importance = Importance::Default;
  bool canBypassDnd = false;
  bool canShowBadge = true;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<std::int64_t> vibrationPattern;  // milliseconds; empty: none
  LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
  bool operator==(const NotificationChannel&) const = default;
};

struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  LocalDateTime fireTime;
  bool shouldAutoCancel = false;
  bool showTimestamp = false;
  bool operator==(const Notification&) const = default;
};

enum class NotificationStatus { Unavailable, Unknown, Scheduled, Delivered };

struct ScheduledNotification {
  int id = 0;
  std::string channelId;
  Notification notification;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  /// Cancels every scheduled and shown notification of the app.
  virtual void CancelAllNotifications() = 0;
  virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
  /// Schedules a notification on a registered channel; its id, or -1 (logged) when refused.
  virtual int SendNotification(const Notification& notification, const std::string& channelId) = 0;
  virtual NotificationStatus CheckScheduledNotificationStatus(int id) = 0;
  virtual void CancelNotification(int id) = 0;
  /// Every notification still held, by fire time.
  virtual std::vector<ScheduledNotification> Scheduled() = 0;
  virtual std::vector<NotificationChannel> Channels() = 0;
};

/// The schedule as JSON text under store keys "Notifications.Scheduled",
/// "Notifications.Channels" and "Notifications.NextId". A null store means the
/// installed one (platform::Get().store) at each call. A notification whose
/// fire time has passed reports Delivered. Text that does not parse reads as
/// an empty schedule (logged).
class StoreNotificationService final : public NotificationService {
 public:
  explicit StoreNotificationService(KeyValueStore* store = nullptr) : store_(store) {}
  void CancelAllNotifications() override;
  void RegisterNotificationChannel(const NotificationChannel& channel) override;
  int SendNotification(const Notification& notification, const std::string& channelId) override;
  NotificationStatus CheckScheduledNotificationStatus(int id) override;
  void CancelNotification(int id) override;
  std::vector<ScheduledNotification> Scheduled() override;
  std::vector<NotificationChannel> Channels() override;

 private:
  KeyValueStore& Store();
  void Save(const std::vector<ScheduledNotification>& list);
  KeyValueStore* store_;
  // The schedule as last parsed, by its stored text: scheduling a day's
  // reminders reads it back after every one, and the text rarely changes between.
  std::string parsedText_;
  std::vector<ScheduledNotification> parsed_;
  bool hasParsed_ = false;
};

/// Accepts every reminder and keeps none: each is reported scheduled and
/// forgotten. For runs whose store is thrown away (simulations), where
/// writing the schedule would be work nobody reads.
class DiscardingNotificationService final : public NotificationService {
 public:
  void CancelAllNotifications() override {}
  void RegisterNotificationChannel(const NotificationChannel&) override {}
  int SendNotification(const Notification&, const std::string&) override { return ++lastId_; }
  NotificationStatus CheckScheduledNotificationStatus(int id) override {
    return id > 0 && id <= lastId_ ? NotificationStatus::Scheduled : NotificationStatus::Unknown;
  }
  void CancelNotification(int) override {}
  std::vector<ScheduledNotification> Scheduled() override { return {}; }
  std::vector<NotificationChannel> Channels() override { return {}; }

 private:
  int lastId_ = 0;
};

std::string_view ImportanceName(Importance i);
std::string_view VisibilityName(LockScreenVisibility v);

}  // namespace platform
