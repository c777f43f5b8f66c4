/*
 * Drives coroutines by ticking a World by hand and checks when they run, resume and end. The
 * routines record each step in a log or a counter, and the tests compare that record and the
 * world's count of live routines with the number of ticks so far. A routine runs up to its first
 * wait inside StartCoroutine, and later waits are resolved inside Tick, so the expected values
 * depend on the exact ticks made.
 */
#include <gtest/gtest.h>

#include "Probe.h"

using namespace engine;

namespace {

class Runner : public Component {
 public:
  std::vector<std::string> log;
  bool flag = false;
  // Passes through four kinds of wait and logs the frame number after three of them, so the log
  // shows in which frame each wait ended.
  Routine Sequence() {
    log.push_back("begin");
    co_await NextFrame{};
    log.push_back("frame" + std::to_string(world()->time().frameCount));
    co_await WaitSeconds{0.1f};
    log.push_back("seconds@" + std::to_string(world()->time().frameCount));
    WaitUntil flagged{[this] { return flag; }};
    co_await flagged;
    log.push_back("until@" + std::to_string(world()->time().frameCount));
    co_await EndOfFrame{};
    log.push_back("end");
  }
  Routine Forever() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }
  int ticks = 0;
};

class RoutineTest : public ::testing::Test {
 protected:
  World world;
  // world has to be declared before runner, because members are initialized in declaration order
  // and this initializer uses it.
  Runner* runner = world.CreateNode("r")->AddComponent<Runner>();
};

TEST_F(RoutineTest, RunsToItsFirstWaitInsideStart) {
  runner->StartCoroutine(runner->Sequence());
  EXPECT_EQ(runner->log, std::vector<std::string>{"begin"});
}

TEST_F(RoutineTest, EachWaitResumesWhenItShould) {
  runner->StartCoroutine(runner->Sequence());
  world.Tick(0.02f);  // frame 1
  EXPECT_EQ(runner->log.back(), "frame1");
  world.Tick(0.02f);  // 0.02 of 0.1 s
  world.Tick(0.02f);
  world.Tick(0.02f);
  world.Tick(0.02f);
  EXPECT_EQ(runner->log.back(), "frame1");
  world.Tick(0.02f);  // frame 6: 0.1 s after frame 1
  EXPECT_EQ(runner->log.back(), "seconds@6");
  world.Tick(0.02f);
  world.Tick(0.02f);
  EXPECT_EQ(runner->log.back(), "seconds@6");
  runner->flag = true;
  world.Tick(0.02f);  // the condition is tested once per frame
  // Ends the test before log[3] is read if the routine stopped short; a full run logs begin,
  // frame1, seconds@6, until@9 and end.
  ASSERT_GE(runner->log.size(), 5u);
  EXPECT_EQ(runner->log[3], "until@9");
  EXPECT_EQ(runner->log.back(), "end") << "end of the same frame";
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, EndsQuietlyWithItsOwner) {
  runner->StartCoroutine(runner->Forever());
  world.Tick(0.02f);
  world.Tick(0.02f);
  // One count comes from StartCoroutine and one from each of the two ticks.
  EXPECT_EQ(runner->ticks, 3);
  world.Destroy(runner->node());
  world.Tick(0.02f);
  world.Tick(0.02f);
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, StopByIdAndStopAll) {
  auto id = runner->StartCoroutine(runner->Forever());
  runner->StartCoroutine(runner->Forever());
  world.Tick(0.02f);
  // Two routines, each counted at its start and in frame 1, give 4; after the stop by id only the
  // other one adds to it.
  EXPECT_EQ(runner->ticks, 4);
  runner->StopCoroutine(id);
  world.Tick(0.02f);
  EXPECT_EQ(runner->ticks, 5);
  runner->StopAllCoroutines();
  world.Tick(0.02f);
  EXPECT_EQ(runner->ticks, 5);
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
  runner->StartCoroutine(runner->Throws());
  runner->StartCoroutine(runner->Forever());
  world.Tick(0.02f);
  world.Tick(0.02f);
  EXPECT_EQ(world.routineCount(), 1u);
  EXPECT_EQ(runner->ticks, 3);
}

// "Wait until the end of the frame, so that the destruction has taken effect."
class Restarter : public Component {
 public:
  Ref<Node> victim;
  bool goneAtEnd = false;
  Routine Restart() {
    world()->Destroy(victim.get());
    co_await EndOfFrame{};
    goneAtEnd = !victim.alive();
  }
};

TEST_F(RoutineTest, EndOfFrameSeesThisFramesDestruction) {
  auto* r = world.CreateNode("restarter")->AddComponent<Restarter>();
  r->victim = world.CreateNode("victim");
  world.Tick(0.02f);
  r->StartCoroutine(r->Restart());
  // Destroy has already been called inside StartCoroutine, yet the node lives on until the frame
  // ends.
  EXPECT_TRUE(r->victim.alive());
  world.Tick(0.02f);
  EXPECT_TRUE(r->goneAtEnd);
}

}  // namespace
