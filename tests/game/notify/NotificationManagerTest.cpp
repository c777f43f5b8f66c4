// The weekly reminders, scheduled through the store-backed service at each launch.
#include <set>

#include "../flow/GameTestSupport.h"
#include "engine/Random.h"
#include "game/notify/NotificationManager.h"

using namespace game;
using platform::NotificationStatus;

namespace {

constexpr std::int64_t kDay = 86400;

// The service is a member of the fixture, not of the runtime, so what one launch schedules is
// still there when the next one starts.
class NotificationManagerTest : public gametest::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    // The installed set is copied and one pointer changed, so the other services from the base
    // SetUp stay in place. This has to follow the base call.
    platform::Services s = platform::Get();
    s.notifications = &service;
    platform::Install(s);
  }
  // One launch: the scene is built and its first frame runs the start steps.
  void Launch(const std::function<void(NotificationManager&)>& configure = nullptr) {
    // The old runtime is destroyed before a new one is built, as when the app is closed and opened
    // again.
    runtime.reset();
    Boot();
    // Runs between building the scene and the first frame, so changes to the manager are in place
    // before its start steps schedule anything.
    if (configure) configure(*world().FindObjectOfType<NotificationManager>());
    Frames(1);
  }
  std::int64_t DaysAfter(const platform::LocalDateTime& from, const platform::LocalDateTime& to) {
    // Integer division drops a part day, so exact times need the comparison in seconds used in the
    // next test.
    return (platform::ToSerialSeconds(to) - platform::ToSerialSeconds(from)) / kDay;
  }
  platform::StoreNotificationService service{nullptr};
};

// The second launch comes three days later, and its 14 reminders must fall 7, 14, up to 98 days
// after that launch, not after the first. Disjoint ids show that the old entries were replaced
// rather than kept or moved.
TEST_F(NotificationManagerTest, EachLaunchReplacesTheSeriesCountedFromItself) {
  Launch();
  const auto first = service.Scheduled();
  ASSERT_EQ(first.size(), 14u);
  clock.AdvanceSeconds(3 * kDay);
  const auto day3 = clock.Now();
  Launch();

  const auto list = service.Scheduled();
  ASSERT_EQ(list.size(), 14u);
  std::set<int> firstIds;
  for (const auto& s : first) firstIds.insert(s.id);
  for (std::size_t d = 0; d < list.size(); ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(platform::ToSerialSeconds(list[d].notification.fireTime) - platform::ToSerialSeconds(day3),
              static_cast<std::int64_t>(d + 1) * 7 * kDay);
    EXPECT_EQ(firstIds.count(list[d].id), 0u);  // none from the first launch remains
    EXPECT_EQ(list[d].channelId, "Notification Channel");
    EXPECT_EQ(service.CheckScheduledNotificationStatus(list[d].id), NotificationStatus::Scheduled);
  }
  EXPECT_EQ(DaysAfter(day3, list.back().notification.fireTime), 98);
}

// The order of the pairs is random, so each title is looked up and its index used to find the
// expected body. Failed inserts into seen reveal repeats, and 14 distinct titles mean that none
// was left out.
TEST_F(NotificationManagerTest, EveryPairOnceWithTheBodyBesideItsTitle) {
  Launch();
  const auto titles = NotificationManager::DefaultTitles();
  const auto bodies = NotificationManager::DefaultMessages();
  std::set<std::string> seen;
  for (const auto& s : service.Scheduled()) {
    const auto it = std::find(titles.begin(), titles.end(), s.notification.title);
    ASSERT_NE(it, titles.end()) << s.notification.title;
    EXPECT_EQ(s.notification.text, bodies[static_cast<std::size_t>(it - titles.begin())]);
    EXPECT_TRUE(seen.insert(s.notification.title).second);
    EXPECT_EQ(s.notification.smallIcon, "icon_1");
    EXPECT_EQ(s.notification.largeIcon, "icon_2");
    EXPECT_TRUE(s.notification.shouldAutoCancel);
    EXPECT_TRUE(s.notification.showTimestamp);
  }
  EXPECT_EQ(seen.size(), 14u);
}

TEST_F(NotificationManagerTest, TheDefaultTextsAreTheAuthoredOnes) {
  const auto titles = NotificationManager::DefaultTitles();
  const auto bodies = NotificationManager::DefaultMessages();
  ASSERT_EQ(titles.size(), 14u);
  ASSERT_EQ(bodies.size(), 14u);
  EXPECT_EQ(titles[0], "🔔 Bonus Alert!");
  EXPECT_EQ(titles[6], "💪🏻 Keep Up The Great Progress!");
  EXPECT_EQ(titles[13], "⏰ Don't Wait Any Longer!");
  EXPECT_EQ(bodies[10], "Let's make new memories together in the world of gaming. ");  // the trailing space is authored
  EXPECT_EQ(bodies[3], "It's time to come back to the excitement you've been missing. #Drovix");
}

TEST_F(NotificationManagerTest, WithNoTitlesEverythingIsCancelledAndNothingScheduled) {
  Launch();
  ASSERT_EQ(service.Scheduled().size(), 14u);
  // Removes the channel left by the first launch, so the one found at the end must have been
  // registered again by the second, even though it had no titles to schedule.
  store->DeleteKey("Notifications.Channels");
  Launch([](NotificationManager& m) { m.titles.clear(); });
  EXPECT_TRUE(service.Scheduled().empty());
  ASSERT_EQ(service.Channels().size(), 1u);
  EXPECT_EQ(service.Channels()[0], NotificationManager::CreateNotificationChannel());
}

// A service whose status queries are unavailable, as on devices without them.
class NoStatusService final : public platform::NotificationService {
 public:
  void CancelAllNotifications() override { ++cancelAll; }
  void RegisterNotificationChannel(const platform::NotificationChannel&) override { ++channels; }
  int SendNotification(const platform::Notification& n, const std::string&) override {
    // Ids count up from 1, and the stored copies let the test see how many sends took place and
    // for when.
    sent.push_back(n);
    return static_cast<int>(sent.size());
  }
  NotificationStatus CheckScheduledNotificationStatus(int) override { return NotificationStatus::Unavailable; }
  void CancelNotification(int) override {}
  std::vector<platform::ScheduledNotification> Scheduled() override { return {}; }
  std::vector<platform::NotificationChannel> Channels() override { return {}; }
  int cancelAll = 0, channels = 0;
  std::vector<platform::Notification> sent;
};

// The status is asked for after a send, and an answer of Unavailable ends the series: one
// reminder, 7 days ahead, instead of 14. The cancel and the channel registration still happen once
// each.
TEST_F(NotificationManagerTest, AStatusQueryThatFailsStopsTheSeriesAfterTheFirst) {
  NoStatusService noStatus;
  // Replaces the service that SetUp installed, and must come before Launch so that the manager's
  // start steps reach this one.
  platform::Services s = platform::Get();
  s.notifications = &noStatus;
  platform::Install(s);
  Launch();
  EXPECT_EQ(noStatus.cancelAll, 1);
  EXPECT_EQ(noStatus.channels, 1);
  ASSERT_EQ(noStatus.sent.size(), 1u);
  EXPECT_EQ(DaysAfter(clock.Now(), noStatus.sent[0].fireTime), 7);
}

TEST_F(NotificationManagerTest, SchedulingLeavesTheSharedRandomSequenceAlone) {
  // Levels are built from the shared generator; the reminders must not shift it.
  Launch([](NotificationManager& m) { m.titles.clear(); });  // schedules nothing
  // The next draw serves as a probe of the generator's position after a launch without reminders.
  // Any extra draw made while scheduling would shift the sequence and give a different number
  // below.
  const int without = engine::SharedRandom().Range(0, 1000000);
  Launch();
  // Without this check the comparison would also pass if the second launch had scheduled nothing.
  ASSERT_EQ(service.Scheduled().size(), 14u);
  EXPECT_EQ(engine::SharedRandom().Range(0, 1000000), without);
}

TEST_F(NotificationManagerTest, TheChannelRecord) {
  const auto c = NotificationManager::CreateNotificationChannel();
  // Scheduled reminders carry this same id as their channelId, so the two have to change together.
  EXPECT_EQ(c.id, "Notification Channel");
  EXPECT_EQ(c.name, "Notification");
  EXPECT_EQ(c.description, "Notification");
  EXPECT_EQ(c.importance, platform::Importance::High);
  EXPECT_FALSE(c.canBypassDnd);
  EXPECT_FALSE(c.canShowBadge);
  EXPECT_FALSE(c.enableLights);
  EXPECT_FALSE(c.enableVibration);
  EXPECT_TRUE(c.vibrationPattern.empty());
  EXPECT_EQ(c.lockScreenVisibility, platform::LockScreenVisibility::Private);
}

// The range includes min and excludes max, and count is limited to max − min: 0 to 3 with 10 asked
// gives the 3 numbers 0, 1 and 2. An empty or reversed range, or a count of zero or less, gives an
// empty list.
TEST(GenerateRandomNumberListTest, DistinctDrawsInRangeWithTheCountClamped) {
  struct Case {
    int min, max, count;
    std::size_t size;
  };
  const Case cases[] = {
      {0, 14, 14, 14}, {0, 14, 5, 5}, {3, 8, 2, 2}, {0, 5, 0, 0}, {0, 5, -3, 0},
      {0, 3, 10, 3},  // more than the range holds: clamped, never an endless loop
      {5, 5, 1, 0},   {8, 3, 2, 0},
  };
  // A fixed seed makes the draws the same on each run, so a failure can be repeated.
  NotificationManager::OrderRandom().Seed(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " x" + std::to_string(c.count));
    const auto list = NotificationManager::GenerateRandomNumberList(c.min, c.max, c.count);
    EXPECT_EQ(list.size(), c.size);
    // A set drops duplicates, so equal sizes mean the numbers are distinct.
    EXPECT_EQ(std::set<int>(list.begin(), list.end()).size(), list.size());
    for (int v : list) {
      EXPECT_GE(v, c.min);
      EXPECT_LT(v, c.max);
    }
  }
}

}  // namespace
