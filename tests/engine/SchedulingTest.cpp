/*
 * Exercises calls that a component schedules by method name, using simulated time in steps of 0.02
 * s. A Probe counts its calls and writes them to a journal shared between tests, which is why the
 * fixture clears it first. Each test schedules or cancels calls, runs the world for a chosen time
 * and then checks the counts, the call order or the number still pending.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/Log.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Probe;

namespace {

class SchedulingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    probe = world.CreateNode("p")->AddComponent<Probe>("p");
  }
  void Run(float seconds) { world.RunFor(seconds, 0.02f); }
  World world;
  Probe* probe = nullptr;
};

TEST_F(SchedulingTest, DelayedCallRunsOnceWhenDue) {
  probe->Invoke("Fire", 0.5f);
  // This stops one 0.02 s step short of the due time, and the next Run supplies that step.
  Run(0.48f);
  EXPECT_EQ(probe->fired, 0);
  Run(0.02f);
  EXPECT_EQ(probe->fired, 1);
  Run(1.0f);
  EXPECT_EQ(probe->fired, 1);
}

TEST_F(SchedulingTest, RepeatingCallKeepsItsRate) {
  probe->InvokeRepeating("Fire", 1.0f, 0.2f);
  Run(1.0f);
  EXPECT_EQ(probe->fired, 1);
  Run(1.0f);
  // The first call comes at 1.0 s and five more at 1.2, 1.4, 1.6, 1.8 and 2.0 s.
  EXPECT_EQ(probe->fired, 6);
  EXPECT_TRUE(probe->IsInvoking("Fire"));
}

TEST_F(SchedulingTest, CancelAllStopsEveryPendingCall) {
  probe->Invoke("Fire", 0.1f);
  probe->InvokeRepeating("Other", 0.1f, 0.1f);
  probe->CancelInvoke();
  EXPECT_FALSE(probe->IsInvoking("Fire"));
  Run(1.0f);
  EXPECT_EQ(probe->fired + probe->other, 0);
  // Scheduling again after a cancel works.
  probe->Invoke("Fire", 0.1f);
  Run(0.2f);
  EXPECT_EQ(probe->fired, 1);
}

TEST_F(SchedulingTest, CancelByNameLeavesOthers) {
  probe->Invoke("Fire", 0.1f);
  probe->Invoke("Other", 0.1f);
  probe->CancelInvoke("Fire");
  Run(0.2f);
  EXPECT_EQ(probe->fired, 0);
  EXPECT_EQ(probe->other, 1);
}

TEST_F(SchedulingTest, CallsRunInDueOrderThenInScheduleOrder) {
  probe->Invoke("Other", 0.3f);
  probe->Invoke("Fire", 0.1f);
  auto* second = world.CreateNode("q")->AddComponent<Probe>("q");
  second->Invoke("Fire", 0.1f);
  Run(0.4f);
  std::vector<std::string> calls;
  for (auto& line : Journal())
    if (line.find("Fire") != std::string::npos || line.find("Other") != std::string::npos) calls.push_back(line);
  // Both Fire calls are due at 0.1 s, so the one scheduled first leads; p.Other was scheduled
  // before them but is due at 0.3 s.
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Fire", "q.Fire", "p.Other"}));
}

TEST_F(SchedulingTest, CallsEndWithTheirComponent) {
  probe->InvokeRepeating("Fire", 0.1f, 0.1f);
  Run(0.1f);
  ASSERT_EQ(probe->fired, 1);
  world.Destroy(probe->node());
  Run(1.0f);  // would crash under the sanitizer if a call reached the freed probe
  EXPECT_EQ(world.pendingInvokeCount(), 0u);
}

TEST_F(SchedulingTest, UnknownNameIsLoggedAndIgnored) {
  std::vector<std::string> lines;
  // The sink captures lines by reference, so the old sink is put back before lines goes out of
  // scope. No tick runs in between, so the message has to come from Invoke itself.
  auto old = platform::SetLogSink([&](platform::LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
  probe->Invoke("NoSuchMethod", 0.1f);
  platform::SetLogSink(old);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("NoSuchMethod"), std::string::npos);
  EXPECT_FALSE(probe->IsInvoking("NoSuchMethod"));
}

// Schedules itself from inside a call with no delay: it must wait a frame.
class Chain : public Component {
 public:
  int runs = 0;
  // Starts at -1 so that the first Step cannot match a frame number.
  std::int64_t lastFrame = -1;
  bool sameFrameTwice = false;
  void Step() {
    if (lastFrame == world()->time().frameCount) sameFrameTwice = true;
    lastFrame = world()->time().frameCount;
    if (++runs < 5) Invoke("Step", 0);
  }
  const MethodTable* Methods() const override {
    // Static, so the returned pointer stays valid after the call.
    static const MethodTable t{DROVIX_METHOD(Chain, Step)};
    return &t;
  }
};

TEST_F(SchedulingTest, CallsAddedDuringTheStepWaitForTheNextFrame) {
  auto* chain = world.CreateNode("c")->AddComponent<Chain>();
  chain->Invoke("Step", 0);
  for (int i = 0; i < 5; ++i) world.Tick(0.02f);
  // One Step per tick gives 5 runs in 5 ticks; the fifth makes ++runs < 5 false and schedules
  // nothing more.
  EXPECT_EQ(chain->runs, 5);
  EXPECT_FALSE(chain->sameFrameTwice);
}

}  // namespace
