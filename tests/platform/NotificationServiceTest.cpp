// The notification service that keeps its schedule in the store.
#include <gtest/gtest.h>

#include "platform/Notifications.h"
#include "platform/Services.h"

namespace {

using platform::NotificationStatus;

// Installs a memory store and a fake clock as the global services for each test and puts the
// previous ones back afterwards, so no other test sees them.
class NotificationServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = platform::Get();
    platform::Services s;
    s.store = store.get();
    s.clock = &clock;
    platform::Install(s);
    channel.id = "Notification Channel";
    channel.name = "Notification";
  }
  void TearDown() override { platform::Install(saved); }
  // The fire time counts from the fake clock's present moment: At(7) at the start gives 2026-05-08
  // 10:00. The same call after the clock has advanced gives a later time, so comparisons with At
  // belong before that.
  platform::Notification At(int days, std::string title) {
    platform::Notification n;
    n.title = std::move(title);
    // Reads n.title, since title has already been moved from.
    n.text = "body of " + n.title;
    n.fireTime = platform::AddSeconds(clock.Now(), std::int64_t{days} * 86400);
    return n;
  }

  // Declared before service, whose initializer takes the pointer from it.
  std::unique_ptr<platform::KeyValueStore> store = platform::MakeMemoryStore();
  platform::FakeClock clock{{2026, 5, 1, 10, 0, 0}};
  platform::StoreNotificationService service{store.get()};
  platform::NotificationChannel channel;
  platform::Services saved;
};

TEST_F(NotificationServiceTest, SendsOnARegisteredChannelAndReportsStatus) {
  EXPECT_EQ(service.SendNotification(At(7, "early"), channel.id), -1);  // no channel yet
  service.RegisterNotificationChannel(channel);
  // Sent in the reverse of their fire times, so the order checked below cannot come from the order
  // of sending.
  const int late = service.SendNotification(At(14, "late"), channel.id);
  const int soon = service.SendNotification(At(7, "soon"), channel.id);
  EXPECT_NE(late, soon);
  EXPECT_EQ(service.CheckScheduledNotificationStatus(soon), NotificationStatus::Scheduled);
  EXPECT_EQ(service.CheckScheduledNotificationStatus(999), NotificationStatus::Unknown);

  auto list = service.Scheduled();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].notification.title, "soon");  // by fire time
  EXPECT_EQ(list[1].notification, At(14, "late"));

  // After 8 days the notification set for day 7 counts as delivered and the one for day 14 is
  // still waiting. Nothing but the clock has changed.
  clock.AdvanceSeconds(8 * 86400);
  EXPECT_EQ(service.CheckScheduledNotificationStatus(soon), NotificationStatus::Delivered);
  EXPECT_EQ(service.CheckScheduledNotificationStatus(late), NotificationStatus::Scheduled);

  service.CancelNotification(soon);
  ASSERT_EQ(service.Scheduled().size(), 1u);
  service.CancelAllNotifications();
  EXPECT_TRUE(service.Scheduled().empty());
}

TEST_F(NotificationServiceTest, TheScheduleOutlivesTheServiceObject) {
  service.RegisterNotificationChannel(channel);
  const int id = service.SendNotification(At(7, "kept"), channel.id);
  platform::StoreNotificationService later;  // reads the installed store
  ASSERT_EQ(later.Scheduled().size(), 1u);
  EXPECT_EQ(later.Scheduled()[0].id, id);
  EXPECT_EQ(later.Channels(), std::vector<platform::NotificationChannel>{channel});
  // The new id is above the stored one, so a second service object does not start counting afresh
  // and hand out an id already in use.
  EXPECT_GT(later.SendNotification(At(7, "next"), channel.id), id);  // ids are not reused
}

TEST_F(NotificationServiceTest, TextsThatAreNotUtf8AreKeptReplaced) {
  service.RegisterNotificationChannel(channel);
  EXPECT_GT(service.SendNotification(At(7, "bad \xff byte"), channel.id), 0);
  ASSERT_EQ(service.Scheduled().size(), 1u);
  // The lone byte FF is not valid UTF-8 and comes back as U+FFFD, whose three bytes are EF BF BD;
  // the text around it stays.
  EXPECT_EQ(service.Scheduled()[0].notification.title, "bad \xEF\xBF\xBD byte");
  // Written past the service, with a wrong type in each entry: a number as id, then an array as
  // name. Both entries are dropped.
  store->SetString("Notifications.Channels", R"([{"id": 3}, {"id": "ok", "name": []}])");
  EXPECT_TRUE(service.Channels().empty());
}

TEST_F(NotificationServiceTest, RegisteringAChannelAgainReplacesIt) {
  service.RegisterNotificationChannel(channel);
  // The id stays the same and only the description differs, so the list must still hold one
  // channel, the changed one.
  channel.description = "changed";
  service.RegisterNotificationChannel(channel);
  EXPECT_EQ(service.Channels(), std::vector<platform::NotificationChannel>{channel});
}

TEST_F(NotificationServiceTest, AScheduleThatDoesNotParseReadsAsEmpty) {
  // Text that is no JSON, an object in place of the array, an array of unusable entries, and an
  // entry whose only fault is a numeric title.
  for (const char* text : {"not json", "{}", "[1, {\"id\": \"x\"}]",
                           "[{\"id\": 1, \"fireTime\": \"2026-05-08 10:00:00\", \"title\": 5}]"}) {
    SCOPED_TRACE(text);
    store->SetString("Notifications.Scheduled", text);
    EXPECT_TRUE(service.Scheduled().empty());
    service.RegisterNotificationChannel(channel);
    // Sending still works over the unreadable value and replaces it, which leaves just the new
    // entry.
    EXPECT_GT(service.SendNotification(At(7, "fresh"), channel.id), 0);
    EXPECT_EQ(service.Scheduled().size(), 1u);
  }
}

}  // namespace

// The schedule another writer of the store left (a second service, `prefs set`)
// is what the service reads next, never the copy it read before.
TEST_F(NotificationServiceTest, AScheduleChangedInTheStoreIsReadAnew) {
  service.RegisterNotificationChannel(channel);
  service.SendNotification(At(3, "mine"), channel.id);
  ASSERT_EQ(service.Scheduled().size(), 1u);
  platform::StoreNotificationService other{store.get()};
  // The second service registers no channel itself; it finds the one the first wrote to the shared
  // store.
  other.SendNotification(At(5, "theirs"), channel.id);
  auto list = service.Scheduled();
  ASSERT_EQ(list.size(), 2u);
  // Due on day 5, after "mine" on day 3, so it comes second.
  EXPECT_EQ(list[1].notification.title, "theirs");
  store->SetString("Notifications.Scheduled", "[]");
  EXPECT_TRUE(service.Scheduled().empty());
}
