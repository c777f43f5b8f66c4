// Making a scene ready to draw behind a cover: the warm-draw tickets a
// routine waits on, and the covered-drawing guard routines hold.
#include <gtest/gtest.h>

#include <cstdint>

#include "Probe.h"
#include "engine/World.h"

using namespace engine;
using enginetest::Probe;

namespace {

struct WarmCase {
  const char* name;
  bool drawer;         // a render hook draws the world (a window, the page)
  int framesLeaving;   // frames that leave textures for later before one draws everything
  bool expectDone;     // after those frames and one more
};
void PrintTo(const WarmCase& c, std::ostream* os) { *os << c.name; }

class WarmDraw : public ::testing::TestWithParam<WarmCase> {};

TEST_P(WarmDraw, ATicketIsDoneOnceAFrameDrewEverything) {
  const WarmCase& c = GetParam();
  World world;
  world.CreateNode("probe")->AddComponent<Probe>();
  int leaving = c.framesLeaving;
  // The drawer's side: a frame either leaves work for later or finishes every ticket wanted.
  auto draw = [&] {
    if (std::uint64_t wanted = world.warmDrawWanted(); wanted && leaving-- <= 0) world.WarmDrawn(wanted);
  };
  if (c.drawer) world.SetRender(draw);
  std::uint64_t ticket = world.RequestWarmDraw();
  EXPECT_EQ(ticket == 0, !c.drawer) << "headless worlds need no wait";
  if (c.drawer) {
    EXPECT_FALSE(world.WarmDrawDone(ticket));
    EXPECT_EQ(world.IdleSeconds(), 0.0) << "the drawer needs frames";
  }
  for (int i = 0; i < c.framesLeaving; ++i) {
    world.Tick(0.02f);
    EXPECT_FALSE(world.WarmDrawDone(ticket)) << "frame " << i;
  }
  world.Tick(0.02f);
  EXPECT_EQ(world.WarmDrawDone(ticket), c.expectDone);
  EXPECT_EQ(world.warmDrawWanted(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Worlds, WarmDraw,
                         ::testing::Values(WarmCase{"Headless", false, 0, true},
                                           WarmCase{"DrawnWholeAtOnce", true, 0, true},
                                           WarmCase{"ThreeFramesLeaveWork", true, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WarmDraw, AnOlderTicketIsDoneWithANewerOne) {
  World world;
  world.SetRender([&] {
    if (std::uint64_t wanted = world.warmDrawWanted()) world.WarmDrawn(wanted);
  });
  std::uint64_t first = world.RequestWarmDraw(), second = world.RequestWarmDraw();
  EXPECT_LT(first, second);
  world.Tick(0.02f);
  EXPECT_TRUE(world.WarmDrawDone(first));
  EXPECT_TRUE(world.WarmDrawDone(second));
  EXPECT_FALSE(world.WarmDrawDone(world.RequestWarmDraw())) << "a ticket taken later waits for its own frame";
}

Routine Covered(bool& reached) {
  CoveredDrawing covered;
  reached = true;
  WaitUntil never{[] { return false; }};
  co_await never;
}

TEST(CoveredDrawing, LastsAsLongAsTheRoutineHoldingIt) {
  World world;
  Node* node = world.CreateNode("builder");
  auto* probe = node->AddComponent<Probe>();
  world.Tick(0.02f);
  EXPECT_FALSE(world.drawingCovered());
  bool reached = false;
  probe->StartCoroutine(Covered(reached));
  world.Tick(0.02f);
  ASSERT_TRUE(reached);
  EXPECT_TRUE(world.drawingCovered());
  // The routine never ends by itself: its owner's destruction ends it, and the cover with it.
  world.Destroy(node);
  world.Tick(0.02f);
  EXPECT_FALSE(world.drawingCovered());
}

}  // namespace
