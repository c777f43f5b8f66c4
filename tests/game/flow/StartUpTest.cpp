/*
 * Boots the whole app and steps its time to check what the player meets first: the launch screen,
 * then home, then perhaps the daily reward. Waits are chosen on either side of the 7 s launch and
 * the one-second delay after it.
 */
#include "GameTestSupport.h"
#include "engine/Gravity.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"

using namespace game;

namespace {

class StartUpTest : public gametest::ServicesFixture {};

TEST_F(StartUpTest, LaunchRunsSevenSecondsThenHome) {
  Boot(true);
  Frames(1);
  EXPECT_EQ(GameManager::ActiveScreen, Screens::LaunchScreen);
  EXPECT_FALSE(GameManager::Inst()->homeScreen->activeSelf()) << "the creation step hides the home screen";
  EXPECT_EQ(engine::WorldGravity(), (engine::Vec3{0, -40, 0}));
  Run(6.8f);
  // Still before 7 s; the next 0.4 s crosses it.
  EXPECT_EQ(GameManager::ActiveScreen, Screens::LaunchScreen);
  Run(0.4f);
  EXPECT_EQ(GameManager::ActiveScreen, Screens::HomeScreen);
  EXPECT_TRUE(GameManager::Inst()->homeScreen->activeSelf());
  EXPECT_FALSE(GameManager::Inst()->lunchScreen->activeSelf());
}

TEST_F(StartUpTest, DailyRewardIsOfferedOnALaterDayOnly) {
  // Must be stored before Boot, as the first start would otherwise write today's day and nothing
  // would be due.
  GeneralDataManager::SetRewardClaim(platform::DayOfYear(clock.Now()) - 1);
  Boot(true);
  Run(7.2f);
  ASSERT_EQ(GameManager::ActiveScreen, Screens::HomeScreen);
  Run(1.1f);
  EXPECT_EQ(GameManager::ActivePopup, Popups::DailyReward);
}

TEST_F(StartUpTest, NoDailyRewardOnTheFirstDay) {
  Boot(true);
  // Past 7 s plus the one-second delay, so a wrongly offered popup would be open by now.
  Run(9.0f);
  EXPECT_EQ(GameManager::ActiveScreen, Screens::HomeScreen);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
}

}  // namespace
