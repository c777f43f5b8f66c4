// The level flow as a player goes through it: win, the popups' rewards and
// buttons, the challenge cycle, losses and retries, the level cycle.
#include "FlowTestSupport.h"
#include "game/flow/ChallengeLevelComplete.h"
#include "game/flow/CoinAnimController.h"
#include "game/flow/LevelCompletePopUp.h"
#include "game/flow/LevelCompleteUnBoxPopUp.h"
#include "game/flow/LevelFailedPopUp.h"
#include "game/play/GamePlayScreen.h"

using namespace game;

namespace {

class LevelFlowTest : public gametest::FlowFixture {
 protected:
  // Wins basic `level` and waits for its popup to be usable.
  void Win(int level) {
    // Returns as soon as a popup is active, which can be before its buttons accept a press. Tests
    // that press one run on for a while or use PressWhenReady.
    OpenLevel(level);
    ASSERT_TRUE(PlayToOutcome());
  }
  // Returned by value, so a test can keep the colour of one level and compare it after the next is
  // built.
  engine::Color Background() { return Gm().mainCam->backgroundColor; }
};

TEST_F(LevelFlowTest, WinningLevelOnePaysAtOnceAndNextBuildsLevelTwo) {
  // Read before the level opens, because the reward is added as soon as the popup starts. With 100
  // coins and a reward of 130, the balance becomes 230 and the labels read "+130" and "+260".
  int before = Coins();
  Win(1);
  ASSERT_EQ(GameManager::ActivePopup, Popups::LevelComplete);
  Frames(2);
  auto* popup = LevelCompletePopUp::Inst();
  ASSERT_NE(popup, nullptr);
  int reward = popup->_myReward;
  EXPECT_GE(reward, 120);
  EXPECT_LE(reward, 160);
  EXPECT_EQ(reward % 10, 0);
  EXPECT_EQ(Coins(), before + reward) << "paid on the first frame, before any button";
  EXPECT_EQ(GeneralDataManager::LevelNumber(), 2);
  EXPECT_EQ(popup->levelTxt->text, "Level  1");
  EXPECT_EQ(popup->rewardAmountTxt->text, "+" + std::to_string(reward));
  EXPECT_EQ(popup->doubleRewardText->text, "+" + std::to_string(2 * reward));
  EXPECT_EQ(popup->coinAmount->text, std::to_string(before + reward));
  EXPECT_FLOAT_EQ(popup->giftBox->fillAmount, 0.0f);
  EXPECT_FALSE(Press("NextBtn")) << "the interface blocker holds the buttons for 1.5 s";

  // Just past the 1.5 s of the blocker, which also gives the box time to fill from 0 to 0.2.
  Run(1.6f);
  EXPECT_NEAR(popup->giftBox->fillAmount, 0.2f, 1e-4) << "one fifth of the box after the first level";
  // Taken before the press, so that WaitForLevel accepts only a level built after it and not the
  // one just won.
  int built = Built();
  ASSERT_TRUE(Press("NextBtn"));
  ASSERT_TRUE(WaitForLevel(built));
  // PlayToOutcome stops at any active popup, so the old one must be gone before level 2 is played.
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  EXPECT_EQ(GameManager::ActiveScreen, Screens::GameScreen);
  EXPECT_FALSE(Gm().noClickPanel->activeSelf());
  EXPECT_FALSE(Gm().worldNoClickPanel->activeSelf());
  EXPECT_EQ(GamePlayScreen::Inst()->levelTxt->text, "LEVEL 2");
  // Level 2 is playable to its end.
  ASSERT_TRUE(PlayToOutcome());
  EXPECT_EQ(GameManager::ActivePopup, Popups::LevelComplete);
}

TEST_F(LevelFlowTest, DoubleRewardIsTakenOnceAndOnlyWhenTheAdvertPays) {
  Win(2);
  Run(1.6f);
  auto* popup = LevelCompletePopUp::Inst();
  int reward = popup->_myReward;
  // The basic reward is already in this balance. The advert adds the same amount once more, so a
  // reward of 140 gives paid + 140 and a label of "+280".
  int paid = Coins();
  // Set before the press, since it decides the next rewarded request. The refusal comes first
  // because the button has to survive it for the second try.
  NextRewarded(platform::ads::SimulatedAds::RewardedNext::Refused);
  ASSERT_TRUE(PressForReward("DoubleRewardBtn"));
  EXPECT_EQ(Coins(), paid) << "a refused advert changes nothing";
  EXPECT_TRUE(popup->doubleRewardBtn->activeSelf());

  NextRewarded(platform::ads::SimulatedAds::RewardedNext::Earned);
  ASSERT_TRUE(PressForReward("DoubleRewardBtn"));
  EXPECT_EQ(Coins(), paid + reward);
  EXPECT_EQ(popup->rewardAmountTxt->text, std::string("+").append(std::to_string(2 * reward)));
  EXPECT_FALSE(popup->doubleRewardBtn->activeSelf());
  EXPECT_FALSE(Press("DoubleRewardBtn")) << "the button is gone after the first reward";
}

// Level 5 fills the last fifth of the box, from 0.8 to 1. The level number moves on to 6 whether
// or not the player takes the advert, so the gift is the only thing at stake.
TEST_F(LevelFlowTest, GiftBoxPaysOnlyThroughTheAdvertAndExactlyOnce) {
  int before = Coins();
  Win(5);
  ASSERT_EQ(GameManager::ActivePopup, Popups::LevelUnBox);
  Frames(2);
  auto* popup = LevelCompleteUnBoxPopUp::Inst();
  ASSERT_NE(popup, nullptr);
  EXPECT_NEAR(popup->giftBox->fillAmount, 0.8f, 1e-4);
  EXPECT_FALSE(popup->rewardItem->activeSelf());
  Run(2.1f);
  EXPECT_FLOAT_EQ(popup->giftBox->fillAmount, 1.0f);
  EXPECT_TRUE(popup->rewardItem->activeSelf()) << "shown once the box is full";
  EXPECT_EQ(Coins(), before) << "nothing paid without the advert";
  EXPECT_EQ(GeneralDataManager::LevelNumber(), 6);

  NextRewarded(platform::ads::SimulatedAds::RewardedNext::Refused);
  ASSERT_TRUE(PressForReward("UnboxBtn"));
  EXPECT_EQ(Coins(), before);
  NextRewarded(platform::ads::SimulatedAds::RewardedNext::Earned);
  ASSERT_TRUE(PressForReward("UnboxBtn"));
  // A second reward arriving while the box opens pays nothing more.
  popup->UnBox_Reward_Claim();
  // Lets the opening finish, so that a late second payment would show in the balance.
  Run(2.0f);
  EXPECT_EQ(Coins(), before + popup->_myReward);
  EXPECT_FALSE(game::FindShown(world(), "UnboxBtn"));
}

// After every fourth level the next button leads to a challenge.
struct ChallengeCase {
  const char* leaveBy;  // button of the challenge-complete popup
  // For GameScreen the test also waits for level 5 to be built.
  Screens screenAfter;
};

// Runs the whole cycle once for each button that leaves the challenge-complete popup.
class ChallengeCycleTest : public LevelFlowTest, public ::testing::WithParamInterface<ChallengeCase> {};

// Winning level 4 and pressing Next leads past an interstitial to the announcement, then to the
// challenge and its own popup. The bonus counter starts at 0 and must read 1 both before and after
// the button, so the popup counts the challenge and the button does not.
TEST_P(ChallengeCycleTest, ChallengeAfterLevelFourIsPaidAndCountedOnce) {
  Win(4);
  ASSERT_TRUE(NextAfterInterstitial(Popups::ChallengeLevel));
  EXPECT_EQ(GameManager::CurrentMode, CurrentModes::Challenge);
  // The amount is already fixed when the challenge is announced. It is kept here to check that
  // exactly this much is paid at the end.
  int reward = Gm().challengeCompleteReward;
  EXPECT_GE(reward, 120);
  EXPECT_LE(reward, 160);
  int built = Built();
  // 2.4 s is just short of the announcement's 2.5 s, so the popup must still be there. The wait
  // below covers the rest and the build.
  Run(2.4f);
  EXPECT_EQ(GameManager::ActivePopup, Popups::ChallengeLevel) << "the announcement lasts 2.5 s";
  ASSERT_TRUE(WaitForLevel(built));
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  EXPECT_GT(GameManager::stickMovesCount, 0);

  int coins = Coins();
  ASSERT_TRUE(PlayToOutcome());
  ASSERT_EQ(GameManager::ActivePopup, Popups::ChallengeComp);
  Frames(2);
  EXPECT_EQ(Coins(), coins + reward);
  EXPECT_EQ(GeneralDataManager::BonusLevel(), 1);
  // Sampled again, because the challenge itself has raised the count since the first reading.
  built = Built();
  ASSERT_TRUE(PressWhenReady(GetParam().leaveBy, 3));
  EXPECT_EQ(GeneralDataManager::BonusLevel(), 1) << "counted once, whichever button";
  EXPECT_EQ(GameManager::CurrentMode, CurrentModes::Basic);
  if (GetParam().screenAfter == Screens::GameScreen) {
    ASSERT_TRUE(WaitForLevel(built));
    EXPECT_EQ(GamePlayScreen::Inst()->levelTxt->text, "LEVEL 5");
  }
  Frames(2);
  EXPECT_EQ(GameManager::ActiveScreen, GetParam().screenAfter);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
}

// The button name becomes the test name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Buttons, ChallengeCycleTest,
                         ::testing::Values(ChallengeCase{"NextBtn", Screens::GameScreen},
                                           ChallengeCase{"HomeBtn", Screens::HomeScreen}),
                         [](const auto& info) { return std::string(info.param.leaveBy); });

TEST_F(LevelFlowTest, ChallengeDoubleRewardToastsAndPaysAgain) {
  OpenLevel(1, CurrentModes::Challenge, 0);
  // 170 lies outside the usual 120 to 160, so the 340 below can only come from this value: 170 for
  // the win and 170 for the advert.
  Gm().challengeCompleteReward = 170;
  // Read before the level is played, so the difference covers both payments.
  int coins = Coins();
  ASSERT_TRUE(PlayToOutcome());
  ASSERT_EQ(GameManager::ActivePopup, Popups::ChallengeComp);
  ASSERT_TRUE(RunUntil([&] { return game::CanPress(world(), game::FindShown(world(), "DoubleRewardBtn")); }, 3));
  ASSERT_TRUE(PressForReward("DoubleRewardBtn"));
  EXPECT_EQ(Coins(), coins + 340);
  // Looked at straight after the advert, since a toast ends by itself within a few seconds.
  auto* toast = Gm().ToastRef.get();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(TextOf("Message"), "Reward Doubled!");
  EXPECT_EQ(ChallengeLevelComplete::Inst()->rewardAmountTxt->text, "+340");
}

// The challenge is reached only through Next. Going home and pressing play starts level 5 in basic
// mode and leaves the bonus counter at 0, so the skipped challenge is not counted as played.
TEST_F(LevelFlowTest, LeavingHomeAfterLevelFourSkipsTheChallenge) {
  Win(4);
  ASSERT_TRUE(PressWhenReady("HomeBtn"));
  // An interstitial comes first.
  ASSERT_TRUE(RunUntil([] { return GameManager::ActiveScreen == Screens::HomeScreen; }, 10));
  int built = Built();
  ASSERT_TRUE(Press("PlayBtn"));
  ASSERT_TRUE(WaitForLevel(built));
  EXPECT_EQ(GameManager::CurrentMode, CurrentModes::Basic);
  EXPECT_EQ(GamePlayScreen::Inst()->levelTxt->text, "LEVEL 5");
  EXPECT_EQ(GeneralDataManager::BonusLevel(), 0);
}

// A lost level reads its number (or "Challenge Failed") and is retried as it was.
struct LossCase {
  CurrentModes mode;
  // Used both as the level number and as the bonus level, so one value sets up either mode.
  int level;
  const char* caption;
};

class LossTest : public LevelFlowTest, public ::testing::WithParamInterface<LossCase> {};

// Neither the level number, the mode nor the background may move on after a loss. The failure is
// scheduled by name instead of being played out, so it does not depend on the level's pins.
TEST_P(LossTest, RetryBuildsTheSameLevelInTheSameModeAndColour) {
  OpenLevel(GetParam().level, GetParam().mode, GetParam().level);
  engine::Color colour = Background();
  Gm().Invoke("Is_LevelFailed", 0.5f);
  ASSERT_TRUE(RunUntil([] { return GameManager::ActivePopup == Popups::LevelFailed; }));
  Frames(2);
  EXPECT_EQ(LevelFailedPopUp::Inst()->levelNum->text, GetParam().caption);
  EXPECT_FALSE(Gm().noClickPanel->activeSelf()) << "the buttons are usable at once";
  int built = Built();
  // Pressed without waiting, which works only because this popup leaves the blocker off.
  ASSERT_TRUE(Press("RetryBtn"));
  ASSERT_TRUE(WaitForLevel(built));
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  EXPECT_EQ(GameManager::CurrentMode, GetParam().mode);
  EXPECT_EQ(GeneralDataManager::LevelNumber(), GetParam().level);
  auto now = Background();
  EXPECT_EQ(now.r, colour.r);
  EXPECT_EQ(now.g, colour.g);
  EXPECT_EQ(now.b, colour.b);
}

// Tests are named after the mode, and names must be unique, so a second case of the same mode
// would need another naming rule. The caption has two spaces before the number.
INSTANTIATE_TEST_SUITE_P(Modes, LossTest,
                         ::testing::Values(LossCase{CurrentModes::Basic, 7, "Level  7"},
                                           LossCase{CurrentModes::Challenge, 2, "Challenge Failed"}),
                         [](const auto& info) { return info.param.mode == CurrentModes::Basic ? "Basic" : "Challenge"; });

// Unlike the double reward, this button stays after it has paid. Three adverts at 100 coins each
// give the 300 below.
TEST_F(LevelFlowTest, FreeRewardAfterALossPaysEveryTime) {
  OpenLevel(3);
  Gm().Invoke("Is_LevelFailed", 0.1f);
  ASSERT_TRUE(RunUntil([] { return GameManager::ActivePopup == Popups::LevelFailed; }));
  int coins = Coins();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(PressForReward("FreeRewardBtn")) << i;
  }
  EXPECT_EQ(Coins(), coins + 300);
  EXPECT_FALSE(LevelFailedPopUp::Inst()->rewardInstructionText->activeSelf());
}

// The last file of a pass moves the level cycle on.
struct CycleCase {
  // The multiplayer value is set before the win and compared after it.
  int level, multiplayer, multiplayerAfter;
};

class LevelCycleTest : public LevelFlowTest, public ::testing::WithParamInterface<CycleCase> {};

// The level number simply keeps counting, 499 to 500, while the multiplayer steps up only at the
// end of a pass: 499 ends the pass with value 0 and 899 the one with value 1. Level 498 is one
// short and leaves it at 0.
TEST_P(LevelCycleTest, WinningTheLastFileOfAPassStartsTheNextPass) {
  GeneralDataManager::SetLevelMultiplayer(GetParam().multiplayer);
  Win(GetParam().level);
  Frames(2);
  EXPECT_EQ(GeneralDataManager::LevelNumber(), GetParam().level + 1);
  EXPECT_EQ(GeneralDataManager::LevelMultiplayer(), GetParam().multiplayerAfter);
}

INSTANTIATE_TEST_SUITE_P(Passes, LevelCycleTest,
                         ::testing::Values(CycleCase{499, 0, 1}, CycleCase{899, 1, 2}, CycleCase{498, 0, 0}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(LevelFlowTest, BackKeyNeitherClosesTheAnnouncementNorStrandsThePlayer) {
  Win(8);
  ASSERT_TRUE(NextAfterInterstitial(Popups::ChallengeLevel));
  int built = Built();
  // Half a second into the 2.5 s announcement, so the press falls while it is showing. Going home
  // here would lose the challenge, so the test follows it until its level is built.
  Run(0.5f);
  world().input().PressBack();
  Frames(2);
  EXPECT_EQ(GameManager::ActivePopup, Popups::ChallengeLevel);
  ASSERT_TRUE(WaitForLevel(built));
  EXPECT_EQ(GameManager::CurrentMode, CurrentModes::Challenge);
  EXPECT_EQ(GameManager::ActiveScreen, Screens::GameScreen);
}

}  // namespace

namespace {

// The sounds a player hears from the level-end popups and the coin shower.
TEST_F(LevelFlowTest, WinningSoundsAndTheCoinsSoundOncePerCoin) {
  auto audio = std::make_shared<gametest::RecordingAudio>();
  // Installed before the level is won, so that the popup's own sound is recorded. The test keeps
  // its share of the device to read the counts.
  engine::SetAudioDevice(audio);
  Win(3);
  Frames(2);
  EXPECT_EQ(audio->Count("LevelComp"), 1);
  Run(1.6f);
  ASSERT_TRUE(PressForReward("DoubleRewardBtn"));
  // Time for the coins of the doubled reward to land. A coin still in flight would leave its
  // object in the scene and its sound missing from the count.
  Run(2.0f);
  int coins = static_cast<int>(world().FindObjectsOfType<CoinAnimController>().size());
  EXPECT_EQ(coins, 0) << "every coin has landed";
  int rings = audio->Count("CoinCollect");
  // A shower has 8 to 12 coins with one sound each, so a single sound for the whole shower or two
  // for each coin would fall outside the range.
  EXPECT_GE(rings, 8);
  EXPECT_LE(rings, 12);
  // The device is set for the whole engine and not for one runtime, so it is taken out again
  // before other tests run.
  engine::SetAudioDevice(nullptr);
}

}  // namespace
