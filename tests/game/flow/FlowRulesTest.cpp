// Rules of the level flow that a player only meets now and then: which
// buttons show an interstitial, when the level-end buttons unlock, the reward
// tiers, what the challenge pays, the daily reward's range, and what each
// popup leaves behind when it goes.
#include <set>

#include "FlowTestSupport.h"
#include "game/flow/ChallengeLevelComplete.h"
#include "game/flow/DailyRewardPopup.h"
#include "game/flow/LevelCompletePopUp.h"
#include "game/flow/LevelCompleteUnBoxPopUp.h"
#include "game/play/GamePlayScreen.h"

using namespace game;
using platform::ads::Format;
using platform::ads::Network;

namespace {

// The base of every suite here, holding the checks that more than one of them needs. The
// parameterised suites derive from it and add only their case type.
class FlowRulesTest : public gametest::FlowFixture {
 protected:
  // Adds up both networks, so a test need not know which of them served the advert. Callers
  // compare it with an earlier reading rather than with a fixed number.
  int Interstitials() {
    return ads.Shows(Network::Primary, Format::Interstitial) + ads.Shows(Network::Secondary, Format::Interstitial);
  }
  // Gives false while the manager or its interstitial does not exist yet, so it can be polled
  // inside RunUntil without a separate check.
  bool InterstitialReady() {
    auto* m = AdsManager::Inst();
    return m && m->_interstitialAd && m->_interstitialAd->CanShowAd();
  }
  bool Pressable(std::string_view name) { return game::CanPress(world(), game::FindShown(world(), name)); }
  /// Every multiple of ten from lo to hi.
  static std::set<int> Tens(int lo, int hi) {
    // Both ends are included when they lie a multiple of ten apart: Tens(120, 160) gives 120, 130,
    // 140, 150 and 160. With lo above hi the set is empty.
    std::set<int> s;
    for (int v = lo; v <= hi; v += 10) s.insert(v);
    return s;
  }
};

// ------------------------------------------------ interstitials on the level-end buttons

enum class After { Home, NextLevel, Challenge };

struct ButtonCase {
  // Becomes the suffix of the generated test's name, so it has to be unique within the table and
  // made of characters googletest accepts in a name.
  const char* name;
  int level;
  const char* button;
  bool interstitial;  // an advert comes between the press and what follows
  After after;
};

class LevelEndButtons : public FlowRulesTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(LevelEndButtons, ShowAnInterstitialFirstWhereTheFlowAsksForOne) {
  const auto& c = GetParam();
  OpenLevel(c.level);
  ASSERT_TRUE(PlayToOutcome());
  // Levels divisible by five end in the gift box popup, the others in the plain one.
  ASSERT_EQ(GameManager::ActivePopup, c.level % 5 == 0 ? Popups::LevelUnBox : Popups::LevelComplete);
  // Waits for the advert as well as the button, even in the case that expects none. Otherwise a
  // count that stays put could mean merely that no advert was ready, not that the flow skipped it.
  ASSERT_TRUE(RunUntil([&] { return InterstitialReady() && Pressable(c.button); }, 6));
  // Both counts are read before the press, because the press may change them: the first shows
  // whether an advert came, the second lets WaitForLevel tell the next level from the one just
  // played.
  int shown = Interstitials();
  int built = Built();
  ASSERT_TRUE(Press(c.button));
  Frames(2);
  EXPECT_EQ(Interstitials(), shown + (c.interstitial ? 1 : 0));
  if (c.interstitial) {
    EXPECT_TRUE(ads.fullScreenUp());
    EXPECT_EQ(GameManager::ActiveScreen, Screens::GameScreen) << "the way on waits for the advert";
  }
  switch (c.after) {
    case After::Home:
      ASSERT_TRUE(RunUntil([] { return GameManager::ActiveScreen == Screens::HomeScreen; }, 6));
      EXPECT_EQ(GameManager::CurrentMode, CurrentModes::Basic);
      break;
    case After::NextLevel:
      ASSERT_TRUE(WaitForLevel(built));
      EXPECT_EQ(GameManager::CurrentMode, CurrentModes::Basic);
      // The label follows the level just won, so winning level 1 must lead to "LEVEL 2" and
      // winning level 5 to "LEVEL 6".
      EXPECT_EQ(GamePlayScreen::Inst()->levelTxt->text, "LEVEL " + std::to_string(c.level + 1));
      break;
    case After::Challenge:
      ASSERT_TRUE(RunUntil([] { return GameManager::ActivePopup == Popups::ChallengeLevel; }, 6));
      EXPECT_EQ(GameManager::CurrentMode, CurrentModes::Challenge);
      break;
  }
  // Whichever way the flow went, it must end with no advert on screen and the click blocker down,
  // or the player would be stuck on the new screen.
  Frames(2);
  EXPECT_FALSE(ads.fullScreenUp());
  EXPECT_FALSE(Gm().noClickPanel->activeSelf());
}

// Home on the gift box is the one row without an advert. Level 20 meets two rules at once: it ends
// in the gift box, and its next button leads to the challenge instead of level 21.
INSTANTIATE_TEST_SUITE_P(
    Popups, LevelEndButtons,
    ::testing::Values(ButtonCase{"PlainHome", 1, "HomeBtn", true, After::Home},
                      ButtonCase{"PlainNext", 1, "NextBtn", true, After::NextLevel},
                      ButtonCase{"PlainNextAfterFour", 4, "NextBtn", true, After::Challenge},
                      ButtonCase{"GiftBoxHome", 5, "HomeBtn", false, After::Home},
                      ButtonCase{"GiftBoxNext", 5, "NextBtn", true, After::NextLevel},
                      ButtonCase{"GiftBoxNextAfterTwenty", 20, "NextBtn", true, After::Challenge}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------ when the buttons unlock

struct UnlockCase {
  const char* name;
  int level;
  CurrentModes mode;
  Popups popup;
  const char* button;
  float unlock;  // seconds after the popup's first frame
};

class ButtonsUnlock : public FlowRulesTest, public ::testing::WithParamInterface<UnlockCase> {};

// Brackets the unlock time from both sides. For 1.5 the button must still be locked at 1.3 and
// usable at 1.7, so a delay that drifts by more than about 0.2 either way fails.
TEST_P(ButtonsUnlock, AtTheirTimeAfterThePopupOpens) {
  const auto& c = GetParam();
  OpenLevel(c.level, c.mode, 0);
  ASSERT_TRUE(PlayToOutcome());
  ASSERT_EQ(GameManager::ActivePopup, c.popup);
  Frames(1);  // the popup's first frame
  Run(c.unlock - 0.2f);
  EXPECT_FALSE(Pressable(c.button)) << "still locked " << c.unlock - 0.2f << " s in";
  EXPECT_TRUE(Gm().noClickPanel->activeSelf());
  Run(0.4f);
  EXPECT_TRUE(Pressable(c.button)) << "usable " << c.unlock + 0.2f << " s in";
  EXPECT_FALSE(Gm().noClickPanel->activeSelf());
  EXPECT_TRUE(Gm().worldNoClickPanel->activeSelf()) << "the pins stay untouchable under the popup";
}

INSTANTIATE_TEST_SUITE_P(Popups, ButtonsUnlock,
                         ::testing::Values(UnlockCase{"Plain", 2, CurrentModes::Basic, Popups::LevelComplete,
                                                      "NextBtn", 1.5f},
                                           UnlockCase{"GiftBox", 5, CurrentModes::Basic, Popups::LevelUnBox,
                                                      "NextBtn", 2.0f},
                                           UnlockCase{"Challenge", 1, CurrentModes::Challenge, Popups::ChallengeComp,
                                                      "NextBtn", 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------ rewards by level

struct TierCase {
  // The level just won, with the lowest and highest reward of its tier, both included.
  int level;
  int lo, hi;
};

class RewardTiers : public FlowRulesTest, public ::testing::WithParamInterface<TierCase> {};

// The popup the game manager opens for the level just won draws from that
// level's tier; the plain popup pays at once and draws the next challenge's
// reward too, the gift box pays nothing until it is opened and leaves the
// challenge's reward alone.
TEST_P(RewardTiers, ThePopupOfTheLevelJustWonDrawsEveryStepOfItsTier) {
  const auto& c = GetParam();
  const bool giftBox = c.level % 5 == 0;
  Boot();
  Gm().Show_Screen(Screens::HomeScreen);
  std::set<int> rewards, challenge;
  std::set<std::string> cheers;
  // The widest tier, 180 to 300, has 13 values, so 150 rounds leave little chance of missing one
  // if the draws are reasonably even.
  for (int i = 0; i < 150; ++i) {
    // Set again in every round because completing a level moves the stored number on by one.
    // Without this the draws would wander into other tiers.
    GeneralDataManager::SetLevelNumber(c.level);
    // A value outside every tier, so it shows whether the popup wrote a reward or left the field
    // alone.
    Gm().challengeCompleteReward = -1;
    int coins = Coins();
    Gm().Is_Level_Complete();
    Frames(1);
    ASSERT_EQ(GameManager::ActivePopup, giftBox ? Popups::LevelUnBox : Popups::LevelComplete);
    int reward = giftBox ? LevelCompleteUnBoxPopUp::Inst()->_myReward : LevelCompletePopUp::Inst()->_myReward;
    rewards.insert(reward);
    cheers.insert(giftBox ? LevelCompleteUnBoxPopUp::Inst()->title->text : LevelCompletePopUp::Inst()->title->text);
    EXPECT_EQ(Coins(), coins + (giftBox ? 0 : reward)) << "draw " << i;
    // The stored number has already moved on by the time the popup is up, yet the reward must come
    // from the level won. After level 20 it reads 21, but the tier is still 120 to 160.
    EXPECT_EQ(GeneralDataManager::LevelNumber(), c.level + 1);
    if (giftBox) {
      EXPECT_EQ(Gm().challengeCompleteReward, -1) << "the gift box does not draw the challenge's reward";
    } else {
      challenge.insert(Gm().challengeCompleteReward);
    }
    Gm().HidePopUp(GameManager::ActivePopUpObj.get());
    Frames(1);
  }
  // Comparing whole sets catches both a reward outside the tier and a step that never comes up.
  EXPECT_EQ(rewards, Tens(c.lo, c.hi));
  EXPECT_EQ(cheers, (std::set<std::string>{"AMAZING!", "FABULOUS!", "EXCELLENT!", "GREAT!", "MARVELLOUS!"}))
      << "every cheer comes up";
  if (!giftBox) {
    EXPECT_EQ(challenge, Tens(c.lo, c.hi));
  }
}

// The pairs 20 and 21, and 60 and 61, pin down the edges between tiers. Levels 20, 60 and 65 go
// through the gift box, the rest through the plain popup.
INSTANTIATE_TEST_SUITE_P(Levels, RewardTiers,
                         ::testing::Values(TierCase{1, 120, 160}, TierCase{19, 120, 160}, TierCase{20, 120, 160},
                                           TierCase{21, 150, 200}, TierCase{59, 150, 200}, TierCase{60, 150, 200},
                                           TierCase{61, 180, 300}, TierCase{65, 180, 300}, TierCase{444, 180, 300}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(FlowRulesTest, TheChallengePaysTheRewardDrawnWhenTheLevelBeforeItEnded) {
  OpenLevel(8);
  Gm().challengeCompleteReward = 7;  // nothing real: the popup must draw it
  ASSERT_TRUE(PlayToOutcome());
  ASSERT_EQ(GameManager::ActivePopup, Popups::LevelComplete);
  int drawn = Gm().challengeCompleteReward;
  EXPECT_GE(drawn, 120);
  EXPECT_LE(drawn, 160);
  EXPECT_EQ(drawn % 10, 0);
  ASSERT_TRUE(NextAfterInterstitial(Popups::ChallengeLevel));
  int built = Built();
  ASSERT_TRUE(WaitForLevel(built));
  // Read only now, after level 8 has paid its own reward, so that the difference below is the
  // challenge's payment alone.
  int coins = Coins();
  ASSERT_TRUE(PlayToOutcome());
  ASSERT_EQ(GameManager::ActivePopup, Popups::ChallengeComp);
  Frames(2);
  // The payment arrives without any button being pressed. With 130 drawn, the balance rises by 130
  // and the two labels read "+130" and "+260".
  EXPECT_EQ(Coins(), coins + drawn);
  EXPECT_EQ(ChallengeLevelComplete::Inst()->rewardAmountTxt->text, "+" + std::to_string(drawn));
  EXPECT_EQ(ChallengeLevelComplete::Inst()->doubleRewardText->text, "+" + std::to_string(2 * drawn));
}

TEST_F(FlowRulesTest, TheDailyRewardDrawsEveryStepFromEightyToAHundredAndFifty) {
  Boot();
  Gm().Show_Screen(Screens::HomeScreen);
  std::set<int> seen;
  // Eight values are possible, 80 to 150 in tens, so 120 openings should meet them all. Each popup
  // is closed before the next one opens.
  for (int i = 0; i < 120; ++i) {
    Gm().Show_DailyReward_PopUp();
    Frames(1);
    ASSERT_EQ(GameManager::ActivePopup, Popups::DailyReward);
    auto* popup = DailyRewardPopup::Inst();
    ASSERT_NE(popup, nullptr);
    seen.insert(popup->_dailyReward);
    EXPECT_EQ(popup->rewardAmount->text, "+" + std::to_string(popup->_dailyReward));
    ASSERT_TRUE(Press("CloseBtn"));
    Frames(1);
  }
  EXPECT_EQ(seen, Tens(80, 150));
}

// ------------------------------------------------ what a popup leaves behind

struct LeaveCase {
  const char* name;
  CurrentModes mode;
  // Chooses the way the level ends. A won case must use the challenge mode, since the test then
  // expects the challenge's own popup.
  bool won;
  CurrentModes modeAfter;  // on the home screen, before the play button
};

class LeavingHome : public FlowRulesTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingHome, LowersBothBlockersAndKeepsTheModeAsTheFlowSays) {
  const auto& c = GetParam();
  OpenLevel(3, c.mode, 0);
  if (c.won) {
    ASSERT_TRUE(PlayToOutcome());
    ASSERT_EQ(GameManager::ActivePopup, Popups::ChallengeComp);
  } else {
    // Forces the loss through a delayed call by name instead of playing badly, so the same path
    // serves both modes.
    Gm().Invoke("Is_LevelFailed", 0.5f);
    ASSERT_TRUE(RunUntil([] { return GameManager::ActivePopup == Popups::LevelFailed; }));
  }
  Frames(2);
  // Checks that the blocker is up first. Without this, finding it down on the home screen would
  // not prove that leaving lowered it.
  EXPECT_TRUE(Gm().worldNoClickPanel->activeSelf());
  ASSERT_TRUE(PressWhenReady("HomeBtn", 3));
  Frames(2);
  EXPECT_EQ(GameManager::ActiveScreen, Screens::HomeScreen);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  EXPECT_FALSE(Gm().noClickPanel->activeSelf());
  EXPECT_FALSE(Gm().worldNoClickPanel->activeSelf());
  // Losing a challenge keeps the challenge mode on the home screen, while winning one returns to
  // basic. The lost challenge is therefore the case where the play button below really has to
  // switch the mode.
  EXPECT_EQ(GameManager::CurrentMode, c.modeAfter);
  // The play button always starts the basic sequence.
  int built = Built();
  ASSERT_TRUE(Press("PlayBtn"));
  ASSERT_TRUE(WaitForLevel(built));
  EXPECT_EQ(GameManager::CurrentMode, CurrentModes::Basic);
}

INSTANTIATE_TEST_SUITE_P(
    Popups, LeavingHome,
    ::testing::Values(LeaveCase{"LostBasic", CurrentModes::Basic, false, CurrentModes::Basic},
                      LeaveCase{"LostChallenge", CurrentModes::Challenge, false, CurrentModes::Challenge},
                      LeaveCase{"WonChallenge", CurrentModes::Challenge, true, CurrentModes::Basic}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
