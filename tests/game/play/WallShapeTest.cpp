// Walls have no resting places on the way to the basket: a ball left on a
// joint (the top of a funnel neck, a wall's free end) rolls off and is counted.
#include <gmock/gmock.h>

#include "PlayTestSupport.h"
#include "game/play/GemController.h"

namespace {

using namespace play_test;

struct LedgeCase {
  const char* name;
  float x, y;  // level units; the ball's body radius is 0.45
};

class Ledge : public ::testing::TestWithParam<LedgeCase> {
 protected:
  ServicesScope services;
  FixtureAssets assets;
};

TEST_P(Ledge, BallLeftOnAJointRollsIntoTheBasket) {
  nlohmann::json level = FixtureJson("ledges");
  level["Balls"] = nlohmann::json::array({Ball(GetParam().x, GetParam().y)});
  assets.BasicJson(3, level);
  PlayLevel play(assets, LevelOptions::Basic(3));
  ASSERT_TRUE(play.Build());
  ASSERT_TRUE(play.RunUntil([&] { return !play.outcomes().empty(); }, 8)) << "the ball came to rest on the way";
  EXPECT_EQ(play.firstOutcome()->call, "Is_Level_Complete");
}

// Each ball starts just above a joint, off its centre by less than the joint's
// half width: on a square joint's flat top it would stay there.
INSTANTIATE_TEST_SUITE_P(Joints, Ledge,
                         ::testing::Values(LedgeCase{"LeftNeckTop", -1.29f, -3.84f},
                                           LedgeCase{"RightNeckTop", 1.3f, -3.84f},
                                           LedgeCase{"FreeWallEnd", 3.15f, 3.06f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
