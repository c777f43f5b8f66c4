// The level-failed popup says, in one line under its title, why the level was
// lost: the reason is carried from where the loss is decided.
#include "PlayTestSupport.h"
#include "engine/ui/Widgets.h"
#include "game/flow/GameManager.h"
#include "game/play/StickController.h"
#include "game/scene/PlayerInput.h"

namespace {

using namespace play_test;
using nlohmann::json;

// One way to lose: a fixture, an edit to its record, and the exact popup text expected once pin 1
// has been pulled.
struct LossCase {
  const char* name;
  void (*shape)(json& record);  // turns the fixture into a level that is lost this way
  const char* fixture;
  bool challenge;
  const char* line;
};

class LossReasonTest : public ::testing::TestWithParam<LossCase> {
 protected:
  // Both members outlive the PlayLevel, as that type requires, because the level is a local of the
  // test body and is destroyed before the fixture.
  ServicesScope services;
  FixtureAssets assets;
};

TEST_P(LossReasonTest, TheFailedPopupSaysWhy) {
  const LossCase& c = GetParam();
  json record = FixtureJson(c.fixture);
  c.shape(record);
  // The number chosen here also names the file written below, so the runtime opens the edited
  // record: GeneratedChallengeLevel_0.json for a challenge, GeneratedLevel_1.json otherwise.
  LevelOptions options = c.challenge ? LevelOptions::Challenge(0) : LevelOptions::Basic(1);
  if (c.challenge)
    assets.ChallengeJson(options.number, record);
  else
    assets.BasicJson(options.number, record);
  PlayLevel level(assets, options);
  ASSERT_TRUE(level.Build());
  // Pins record their resting place after half a second, so the tap waits until that has passed.
  level.Run(0.6f);
  auto* pin = level.Pin(1);
  ASSERT_NE(pin, nullptr);
  level.Tap(*pin);
  ASSERT_TRUE(level.RunUntil([] { return game::GameManager::ActivePopup == game::Popups::LevelFailed; }, 8));
  level.Run(0.1f);

  engine::Node* line = game::FindShown(level.world(), "LossReason");
  ASSERT_NE(line, nullptr) << "no reason under the title";
  EXPECT_EQ(line->GetComponent<engine::Text>()->text, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, LossReasonTest,
    ::testing::Values(
        LossCase{"GreyBall",
                 [](json& r) {
                   // A disabled ball is a grey one. Indexing a mutable json array past its end
                   // adds entries instead of failing, so the fixture needs at least two balls of
                   // its own.
                   r["Balls"][0]["Enabled"] = false;
                   r["Balls"][1]["Enabled"] = false;
                 },
                 "column", false, "A grey ball reached the basket"},
        LossCase{"BallOut", [](json& r) { r["Basket"] = {{"x", 5}, {"y", -8.5}}; }, "column", false,
                 "A ball fell out"},
        LossCase{"Bomb", [](json&) {}, "bomb_ball", false, "The bomb went off"},
        LossCase{"NoMovesLeft", [](json& r) { r["ChallengeOption"] = {{"ChallengeType", 0}, {"Value", 1}}; }, "column",
                 true, "No moves left"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
