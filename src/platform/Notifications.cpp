/*
 * Keeps a notification schedule and its channels as two JSON arrays in the key-value store;
 * nothing here displays anything. Adding or cancelling one entry is read, edit, write back: the
 * stored text is parsed, the caller alters its own copy, and the whole array is saved again.
 * SendNotification needs its channel registered first. Delivery is worked out on request, by
 * comparing an entry's fire time with the clock, so entries past their time stay stored until
 * cancelled.
 */
#include "platform/Notifications.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Services.h"

namespace platform {
namespace {

using nlohmann::json;
constexpr const char* kSub = "NOTIFY";
constexpr const char* kScheduledKey = "Notifications.Scheduled";
constexpr const char* kChannelsKey = "Notifications.Channels";
// The counter lives apart from the schedule, so CancelAllNotifications does not restart the
// numbering.
constexpr const char* kNextIdKey = "Notifications.NextId";

json ToJson(const ScheduledNotification& s) {
  const Notification& n = s.notification;
  return {{"id", s.id},
          {"channel", s.channelId},
          {"title", n.title},
          {"text", n.text},
          {"smallIcon", n.smallIcon},
          {"largeIcon", n.largeIcon},
          {"fireTime", FormatGeneral(n.fireTime)},
          {"autoCancel", n.shouldAutoCancel},
          {"showTimestamp", n.showTimestamp}};
}

// Authored texts may hold bytes that are not UTF-8; they are kept replaced, never thrown over.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// A missing text or flag takes its default, but an entry needs an integer id and a fireTime that
// parses. A member of the wrong type makes value() throw, which the function-level catch turns
// into nullopt.
std::optional<ScheduledNotification> FromJson(const json& j) try {
  if (!j.is_object()) return std::nullopt;
  auto fire = ParseGeneral(j.value("fireTime", ""));
  if (!fire || !j.contains("id") || !j["id"].is_number_integer()) return std::nullopt;
  ScheduledNotification s;
  s.id = j["id"].get<int>();
  s.channelId = j.value("channel", "");
  // Filled by position: this order must match the field order of Notification, and swapping two
  // strings would still compile.
  s.notification = {j.value("title", ""),       j.value("text", ""),       j.value("smallIcon", ""),
                    j.value("largeIcon", ""),   *fire,                     j.value("autoCancel", false),
                    j.value("showTimestamp", false)};
  return s;
} catch (const json::exception&) {
  return std::nullopt;  // a member of the wrong kind: the entry is dropped
}

// The two enums are stored as numbers, so reordering their enumerators would change the meaning of
// channels already saved.
json ChannelJson(const NotificationChannel& c) {
  return {{"id", c.id},
          {"name", c.name},
          {"description", c.description},
          {"importance", static_cast<int>(c.importance)},
          {"canBypassDnd", c.canBypassDnd},
          {"canShowBadge", c.canShowBadge},
          {"enableLights", c.enableLights},
          {"enableVibration", c.enableVibration},
          {"vibrationPattern", c.vibrationPattern},
          {"lockScreenVisibility", static_cast<int>(c.lockScreenVisibility)}};
}

json ParseArray(const std::string& text, const char* key) {
  // An absent key arrives here as empty text, the normal state before the first write, so it gets
  // no warning.
  if (text.empty()) return json::array();
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) {
    LogWarning(kSub, std::string(key) + " does not parse; reading it as empty");
    return json::array();
  }
  return doc;
}

json ReadArray(KeyValueStore& store, const char* key) { return ParseArray(ReadString(store, key, ""), key); }

}  // namespace

KeyValueStore& StoreNotificationService::Store() { return store_ ? *store_ : *Get().store; }

std::vector<ScheduledNotification> StoreNotificationService::Scheduled() {
  std::string text = ReadString(Store(), kScheduledKey, "");
  // Comparing the text itself means no writer has to reset the cache: a Save, another holder of
  // the store or a swapped store shows up as different text. Text that does not parse is cached
  // too, so repeated reads of it do not repeat the warning.
  if (hasParsed_ && text == parsedText_) return parsed_;
  std::vector<ScheduledNotification> out;
  for (const json& j : ParseArray(text, kScheduledKey))
    if (auto s = FromJson(j)) out.push_back(std::move(*s));
  // Stable, so entries with the same fire time keep their stored order.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return ToSerialSeconds(a.notification.fireTime) < ToSerialSeconds(b.notification.fireTime);
  });
  parsedText_ = std::move(text);
  parsed_ = out;
  hasParsed_ = true;
  return out;
}

std::vector<NotificationChannel> StoreNotificationService::Channels() {
  std::vector<NotificationChannel> out;
  for (const json& j : ReadArray(Store(), kChannelsKey)) {
    if (!j.is_object()) continue;
    // Caught per entry, so one bad channel costs only itself.
    try {
      NotificationChannel c;
      c.id = j.value("id", "");
      c.name = j.value("name", "");
      c.description = j.value("description", "");
      // Clamped so the cast lands on a real enumerator: a stored 7 becomes 4, High, while an
      // absent one reads as 3, Default.
      c.importance = static_cast<Importance>(std::clamp(j.value("importance", 3), 0, 4));
      c.canBypassDnd = j.value("canBypassDnd", false);
      c.canShowBadge = j.value("canShowBadge", true);
      c.enableLights = j.value("enableLights", false);
      c.enableVibration = j.value("enableVibration", false);
      c.vibrationPattern = j.value("vibrationPattern", std::vector<std::int64_t>{});
      c.lockScreenVisibility = static_cast<LockScreenVisibility>(std::clamp(j.value("lockScreenVisibility", 1), 0, 2));
      out.push_back(std::move(c));
    } catch (const json::exception&) {
      LogWarning(kSub, "a stored channel does not read; left out");
    }
  }
  return out;
}

// Overwrites the whole stored schedule, so an entry left out of list is gone.
void StoreNotificationService::Save(const std::vector<ScheduledNotification>& list) {
  json arr = json::array();
  for (const auto& s : list) arr.push_back(ToJson(s));
  Store().SetString(kScheduledKey, Dump(arr));
}

void StoreNotificationService::CancelAllNotifications() { Save({}); }

void StoreNotificationService::RegisterNotificationChannel(const NotificationChannel& channel) {
  std::vector<NotificationChannel> channels = Channels();
  auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
  // Registering an id again replaces the old channel and moves it to the end of the list.
  channels.erase(std::remove_if(channels.begin(), channels.end(), same), channels.end());
  channels.push_back(channel);
  json arr = json::array();
  for (const auto& c : channels) arr.push_back(ChannelJson(c));
  Store().SetString(kChannelsKey, Dump(arr));
}

int StoreNotificationService::SendNotification(const Notification& notification, const std::string& channelId) {
  const auto channels = Channels();
  if (std::none_of(channels.begin(), channels.end(), [&](const auto& c) { return c.id == channelId; })) {
    LogWarning(kSub, "no channel '" + channelId + "'; notification not sent");
    return -1;
  }
  // An absent, zero or negative counter starts at 1, which keeps ids clear of the -1 refusal. With
  // 7 stored, this notification gets 7 and 8 is stored. The counter moves before the list is
  // saved, so a run ending between the two skips an id rather than using it twice.
  const int id = std::max(1, ReadInt(Store(), kNextIdKey, 1));
  Store().SetInt(kNextIdKey, id + 1);
  auto list = Scheduled();
  list.push_back({id, channelId, notification});
  Save(list);
  return id;
}

NotificationStatus StoreNotificationService::CheckScheduledNotificationStatus(int id) {
  for (const auto& s : Scheduled()) {
    if (s.id != id) continue;
    const LocalDateTime now = Get().clock->Now();
    // The comparison is strict: an entry due exactly now already counts as Delivered.
    return ToSerialSeconds(s.notification.fireTime) > ToSerialSeconds(now) ? NotificationStatus::Scheduled
                                                                           : NotificationStatus::Delivered;
  }
  return NotificationStatus::Unknown;
}

void StoreNotificationService::CancelNotification(int id) {
  auto list = Scheduled();
  list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& s) { return s.id == id; }), list.end());
  Save(list);
}

std::string_view ImportanceName(Importance i) {
  switch (i) {
    case Importance::None: return "none";
    case Importance::Min: return "min";
    case Importance::Low: return "low";
    case Importance::Default: return "default";
    case Importance::High: return "high";
  }
  return "default";
}

std::string_view VisibilityName(LockScreenVisibility v) {
  switch (v) {
    case LockScreenVisibility::Secret: return "secret";
    case LockScreenVisibility::Private: return "private";
    case LockScreenVisibility::Public: return "public";
  }
  return "private";
}

}  // namespace platform
