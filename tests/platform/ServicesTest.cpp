/*
 * Checks the process-wide set of services: what it offers before a test installs anything, and how
 * Install combines given entries with defaults. One helper exercises a set and serves both the
 * default and the mixed case. Services are held by pointer, so a test that installs its own locals
 * depends on the fixture putting the earlier set back. A last test covers the bounded record of
 * haptic pulses.
 */
#include <gtest/gtest.h>

#include "platform/Services.h"

namespace platform {
namespace {

// Puts back whatever was installed, so no test leaves pointers to its locals.
class ServicesTest : public ::testing::Test {
 protected:
  void TearDown() override { Install(saved_); }

 private:
  Services saved_ = Get();
};

void ExpectUsable(Services& s) {
  ASSERT_NE(s.store, nullptr);
  ASSERT_NE(s.settings, nullptr);
  ASSERT_NE(s.clock, nullptr);
  ASSERT_NE(s.reachability, nullptr);
  ASSERT_NE(s.urlOpener, nullptr);
  ASSERT_NE(s.haptics, nullptr);
  ASSERT_TRUE(s.quit);
  s.store->SetInt("services.test", 4);
  EXPECT_EQ(ReadInt(*s.store, "services.test", 0), 4);
  s.store->DeleteKey("services.test");
  EXPECT_EQ(s.settings->Get("services.absent", "d"), "d");
  EXPECT_GE(s.clock->Now().year, 1);
  s.haptics->Pulse(0.5f, 0.5f);
  // For the default set this must return to the caller, or the test process would end here.
  EXPECT_NO_THROW(s.quit());
}

TEST_F(ServicesTest, DefaultsAreUsableWithoutInstall) {
  ExpectUsable(Get());
  EXPECT_TRUE(Get().reachability->IsReachable());
  EXPECT_TRUE(Get().urlOpener->Open("https://example.com"));
  EXPECT_EQ(Get().appInfo.productName, "Drovix");
}

TEST_F(ServicesTest, InstallKeepsGivenServicesAndFillsTheRest) {
  auto store = MakeMemoryStore();
  FakeClock clock({.year = 2030, .month = 5, .day = 6});
  FixedReachability offline(false);
  RecordingUrlOpener urls;
  int quits = 0;
  Install({.store = store.get(),
           .clock = &clock,
           .reachability = &offline,
           .urlOpener = &urls,
           .appInfo = {.platform = "Android"},
           .quit = [&] { ++quits; }});

  Services& s = Get();
  EXPECT_EQ(s.store, store.get());
  EXPECT_EQ(s.clock, &clock);
  EXPECT_FALSE(s.reachability->IsReachable());
  EXPECT_EQ(s.clock->Now().year, 2030);
  EXPECT_EQ(s.appInfo.platform, "Android");
  ExpectUsable(s);
  // ExpectUsable calls quit once, which shows that the given callback was kept.
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(s.urlOpener->Open("https://example.com/store"));
  EXPECT_EQ(urls.opened, std::vector<std::string>{"https://example.com/store"});
}

TEST(RecordingHaptics, KeepsTheLatestPulsesWithinItsBoundAndCountsAll) {
  RecordingHaptics haptics;
  constexpr int kPulses = 10000;
  // Amplitude carries the pulse's number, so the records kept show which pulses they came from.
  for (int i = 0; i < kPulses; ++i) haptics.Pulse(static_cast<float>(i), 1);
  EXPECT_LE(haptics.pulses.size(), RecordingHaptics::kKept);
  // The range leaves the recorder free to drop old pulses in blocks of up to half the bound.
  EXPECT_GE(haptics.pulses.size(), RecordingHaptics::kKept / 2);
  EXPECT_EQ(haptics.total, static_cast<std::size_t>(kPulses));
  EXPECT_FLOAT_EQ(haptics.pulses.back().amplitude, kPulses - 1);
  // Still in order: the records are the latest run of pulses.
  const float first = haptics.pulses.front().amplitude;
  for (std::size_t i = 0; i < haptics.pulses.size(); ++i)
    EXPECT_FLOAT_EQ(haptics.pulses[i].amplitude, first + static_cast<float>(i));
}

}  // namespace
}  // namespace platform
