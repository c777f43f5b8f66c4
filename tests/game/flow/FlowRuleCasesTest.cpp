// Rules of the level flow that a player only meets now and then: which
// buttons show an interstitial, when the level-end buttons unlock, the reward
// tiers, what the challenge pays, the daily reward's range, and what each
// popup leaves behind when it goes.
#include <algorithm>
#include <cmath>
#include <set>

#include "FlowTestSupport.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/ChallengeLevelComplete.h"
#include "game/flow/CoinAnimController.h"
#include "game/flow/DailyRewardPopup.h"
#include "game/flow/LevelCompletePopUp.h"
#include "game/flow/LevelCompleteUnBoxPopUp.h"
#include "game/flow/LevelFailedPopUp.h"
#include "game/flow/StartScreens.h"
#include "game/play/GamePlayScreen.h"
#include "game/popups/ShopPopUp.h"
#include "game/popups/ToastController.h"

using namespace game;
using platform::ads::Format;
using platform::ads::Network;

namespace {

// Long enough for a coin counter to count up to its new value.
constexpr float kCountUp = 0.8f;

// Base of the parameterised fixtures below. Its helpers read state without changing it, except
// ShowHome, which switches screens.
class FlowRuleCasesTest : public gametest::FlowFixture {
 protected:
  // Adds up both networks, because the tests ask whether an interstitial was shown and not which
  // network served it. The total only grows, so callers take it before an action and compare
  // afterwards.
  int Interstitials() {
    return ads.Shows(Network::Primary, Format::Interstitial) + ads.Shows(Network::Secondary, Format::Interstitial);
  }
  // Reads false while there is no ads manager or no interstitial has been requested, so it can be
  // polled in RunUntil from the first frame on.
  bool InterstitialReady() {
    auto* m = AdsManager::Inst();
    return m && m->_interstitialAd && m->_interstitialAd->CanShowAd();
  }
  /// Shows the home screen (it counts as active but unshown right after boot).
  void ShowHome() {
    // Goes by way of the launch screen, so that home is not already the active screen when it is
    // asked for.
    Gm().Show_Screen(Screens::LaunchScreen);
    Gm().Show_Screen(Screens::HomeScreen);
    Frames(1);
  }
  bool Pressable(std::string_view name) { return game::CanPress(world(), game::FindShown(world(), name)); }
  /// Every multiple of ten from lo to hi.
  static std::set<int> Tens(int lo, int hi) {
    std::set<int> s;
    // Both ends count: Tens(120, 160) gives 120, 130, 140, 150 and 160. The steps start at lo, so
    // lo itself has to be a multiple of ten.
    for (int v = lo; v <= hi; v += 10) s.insert(v);
    return s;
  }
};

// ------------------------------------------------ interstitials on the level-end buttons

enum class After { Home, NextLevel, Challenge };

// One button on a level-end popup. The level decides which popup opens (a multiple of five gives
// the gift box), and after picks the branch of the switch that checks where the press leads.
struct ButtonCase {
  const char* name;
  int level;
  const char* button;
  bool interstitial;  // an advert comes between the press and what follows
  After after;
};

class LevelEndButtons : public FlowRuleCasesTest, public ::testing::WithParamInterface<ButtonCase> {};

// Wins the level, presses the button with an advert ready, then checks two things in turn: whether
// the advert came up, and where the flow went once it was gone.
TEST_P(LevelEndButtons, ShowAnInterstitialFirstWhereTheFlowAsksForOne) {
  const auto& c = GetParam();
  OpenLevel(c.level);
  ASSERT_TRUE(PlayToOutcome());
  ASSERT_EQ(GameManager::ActivePopup, c.level % 5 == 0 ? Popups::LevelUnBox : Popups::LevelComplete);
  // Waits for the button to unlock and for an interstitial to be loaded. Without the second
  // condition an unchanged count could just mean that no advert was available, and the GiftBoxHome
  // case would prove nothing.
  ASSERT_TRUE(RunUntil([&] { return InterstitialReady() && Pressable(c.button); }, 6));
  // Both counts are taken right before the press, so that adverts and levels from earlier in the
  // run do not matter.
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
      // The label shows the level after the one just won: winning level 1 gives "LEVEL 2", and
      // winning level 5 through the gift box gives "LEVEL 6".
      EXPECT_EQ(GamePlayScreen::Inst()->levelTxt->text, "LEVEL " + std::to_string(c.level + 1));
      break;
    case After::Challenge:
      ASSERT_TRUE(RunUntil([] { return GameManager::ActivePopup == Popups::ChallengeLevel; }, 6));
      EXPECT_EQ(GameManager::CurrentMode, CurrentModes::Challenge);
      break;
  }
  Frames(2);
  EXPECT_FALSE(ads.fullScreenUp());
  EXPECT_FALSE(Gm().noClickPanel->activeSelf());
  // On the way to a challenge the announcement popup is itself open at this point, so the check
  // for an empty popup parent holds for the other two ways on.
  if (c.after != After::Challenge) {
    EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
    EXPECT_EQ(Gm().popUpParent->childCount(), 0) << "the popup closed itself";
  }
}

// Level 4 leads to a challenge from the plain popup. Level 20 is a multiple of both four and five,
// so it covers the gift box and the challenge following one another.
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

class ButtonsUnlockAtTheirTime : public FlowRuleCasesTest, public ::testing::WithParamInterface<UnlockCase> {};

// Looks at the button shortly before and shortly after its unlock time rather than at the exact
// frame, so it does not depend on how the frames fall.
TEST_P(ButtonsUnlockAtTheirTime, AtTheirTimeAfterThePopupOpens) {
  const auto& c = GetParam();
  OpenLevel(c.level, c.mode, 0);
  ASSERT_TRUE(PlayToOutcome());
  ASSERT_EQ(GameManager::ActivePopup, c.popup);
  Frames(1);  // the popup's first frame
  // Together with the run of 0.4 s below this checks 0.2 s on either side of the unlock: for 1.5 s
  // the button is tried at 1.3 s and again at 1.7 s.
  Run(c.unlock - 0.2f);
  EXPECT_FALSE(Pressable(c.button)) << "still locked " << c.unlock - 0.2f << " s in";
  EXPECT_TRUE(Gm().noClickPanel->activeSelf());
  Run(0.4f);
  EXPECT_TRUE(Pressable(c.button)) << "usable " << c.unlock + 0.2f << " s in";
  EXPECT_FALSE(Gm().noClickPanel->activeSelf());
  EXPECT_TRUE(Gm().worldNoClickPanel->activeSelf()) << "the pins stay untouchable under the popup";
}

INSTANTIATE_TEST_SUITE_P(Popups, ButtonsUnlockAtTheirTime,
                         ::testing::Values(UnlockCase{"Plain", 2, CurrentModes::Basic, Popups::LevelComplete,
                                                      "NextBtn", 1.5f},
                                           UnlockCase{"GiftBox", 5, CurrentModes::Basic, Popups::LevelUnBox,
                                                      "NextBtn", 2.0f},
                                           UnlockCase{"Challenge", 1, CurrentModes::Challenge, Popups::ChallengeComp,
                                                      "NextBtn", 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------ rewards by level

struct TierCase {
  // The reward tier expected at a level; lo and hi are both rewards that can be drawn, in steps of
  // ten.
  int level;
  int lo, hi;
};

class RewardTiers : public FlowRuleCasesTest, public ::testing::WithParamInterface<TierCase> {};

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
  // Enough rounds to see every step. The widest tier, 180 to 300, has 13 of them; if they are
  // equally likely, a given one is missed in all 150 draws with a chance of (12/13)^150, about six
  // in a million.
  for (int i = 0; i < 150; ++i) {
    // Put back in every round, because completing a level moves the number on by one and the draws
    // would otherwise drift into another tier.
    GeneralDataManager::SetLevelNumber(c.level);
    // No reward is negative, so -1 marks "not drawn". It shows whether the popup wrote a new value
    // or left the old one alone.
    Gm().challengeCompleteReward = -1;
    int coins = Coins();
    Gm().Is_Level_Complete();
    Frames(1);
    ASSERT_EQ(GameManager::ActivePopup, giftBox ? Popups::LevelUnBox : Popups::LevelComplete);
    int reward = giftBox ? LevelCompleteUnBoxPopUp::Inst()->_myReward : LevelCompletePopUp::Inst()->_myReward;
    rewards.insert(reward);
    cheers.insert(giftBox ? LevelCompleteUnBoxPopUp::Inst()->title->text : LevelCompletePopUp::Inst()->title->text);
    EXPECT_EQ(Coins(), coins + (giftBox ? 0 : reward)) << "draw " << i;
    EXPECT_EQ(GeneralDataManager::LevelNumber(), c.level + 1);
    if (giftBox) {
      EXPECT_EQ(Gm().challengeCompleteReward, -1) << "the gift box does not draw the challenge's reward";
    } else {
      challenge.insert(Gm().challengeCompleteReward);
    }
    // Closes the popup and gives it a frame to go, so that the next round opens a new one with a
    // new draw.
    Gm().HidePopUp(GameManager::ActivePopUpObj.get());
    Frames(1);
  }
  // Comparing whole sets catches errors both ways: a step that never comes up and a value outside
  // the tier each make them differ.
  EXPECT_EQ(rewards, Tens(c.lo, c.hi));
  EXPECT_EQ(cheers, (std::set<std::string>{"AMAZING!", "FABULOUS!", "EXCELLENT!", "GREAT!", "MARVELLOUS!"}))
      << "every cheer comes up";
  if (!giftBox) {
    EXPECT_EQ(challenge, Tens(c.lo, c.hi));
  }
}

// The levels sit on both sides of the tier edges, 20 and 21, then 60 and 61. Levels 20, 60 and 65
// are gift boxes and the rest plain popups, so each tier is drawn through both kinds.
INSTANTIATE_TEST_SUITE_P(Levels, RewardTiers,
                         ::testing::Values(TierCase{1, 120, 160}, TierCase{19, 120, 160}, TierCase{20, 120, 160},
                                           TierCase{21, 150, 200}, TierCase{59, 150, 200}, TierCase{60, 150, 200},
                                           TierCase{61, 180, 300}, TierCase{65, 180, 300}, TierCase{444, 180, 300}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Follows one reward across two popups: level 8's popup draws it and keeps it in the game manager,
// the announcement and the challenge come in between, and the challenge's popup pays it out.
TEST_F(FlowRuleCasesTest, TheChallengePaysTheRewardDrawnWhenTheLevelBeforeItEnded) {
  OpenLevel(8);
  Gm().challengeCompleteReward = 7;  // nothing real: the popup must draw it
  ASSERT_TRUE(PlayToOutcome());
  ASSERT_EQ(GameManager::ActivePopup, Popups::LevelComplete);
  int drawn = Gm().challengeCompleteReward;
  EXPECT_GE(drawn, 120);
  EXPECT_LE(drawn, 160);
  EXPECT_EQ(drawn % 10, 0);
  ASSERT_TRUE(NextAfterInterstitial(Popups::ChallengeLevel));
  // Taken while the announcement is still open, before the challenge is built, so that
  // WaitForLevel has a lower count to compare with.
  int built = Built();
  ASSERT_TRUE(WaitForLevel(built));
  // Read only now, after level 8 has paid its own reward, so the difference below is the
  // challenge's payment alone.
  int coins = Coins();
  ASSERT_TRUE(PlayToOutcome());
  ASSERT_EQ(GameManager::ActivePopup, Popups::ChallengeComp);
  Frames(2);
  EXPECT_EQ(Coins(), coins + drawn);
  EXPECT_EQ(ChallengeLevelComplete::Inst()->rewardAmountTxt->text, "+" + std::to_string(drawn));
  // The second label offers the doubled amount: a draw of 130 shows "+130" as the reward and
  // "+260" here.
  EXPECT_EQ(ChallengeLevelComplete::Inst()->doubleRewardText->text, "+" + std::to_string(2 * drawn));
}

TEST_F(FlowRuleCasesTest, TheDailyRewardDrawsEveryStepFromEightyToAHundredAndFifty) {
  Boot();
  Gm().Show_Screen(Screens::HomeScreen);
  std::set<int> seen;
  // There are eight possible rewards, 80 to 150 in tens. If they are equally likely, a given one
  // is missing after 120 draws with a chance of (7/8)^120, about one in ten million.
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
  // One way of reaching a level-end popup. won chooses between playing the level to its end and
  // failing it through the game manager.
  const char* name;
  CurrentModes mode;
  bool won;
  CurrentModes modeAfter;  // on the home screen, before the play button
};

class LeavingHome : public FlowRuleCasesTest, public ::testing::WithParamInterface<LeaveCase> {};

// Leaves through the home button, checks that nothing is left blocking the screen, then starts a
// level again to see which mode the play button uses.
TEST_P(LeavingHome, LowersBothBlockersAndKeepsTheModeAsTheFlowSays) {
  const auto& c = GetParam();
  OpenLevel(3, c.mode, 0);
  if (c.won) {
    ASSERT_TRUE(PlayToOutcome());
    // The branch for wins expects the challenge popup, which fits the cases listed below. A won
    // basic level would end in a different popup and needs its own expectation here.
    ASSERT_EQ(GameManager::ActivePopup, Popups::ChallengeComp);
  } else {
    // The loss is brought about by scheduling the game manager's method by name, so the level does
    // not have to be played badly.
    Gm().Invoke("Is_LevelFailed", 0.5f);
    ASSERT_TRUE(RunUntil([] { return GameManager::ActivePopup == Popups::LevelFailed; }));
  }
  Frames(2);
  EXPECT_TRUE(Gm().worldNoClickPanel->activeSelf());
  // The challenge popup holds its buttons for 2 s, so the press has to wait; 3 s leaves some room
  // beyond that.
  ASSERT_TRUE(PressWhenReady("HomeBtn", 3));
  Frames(2);
  EXPECT_EQ(GameManager::ActiveScreen, Screens::HomeScreen);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  EXPECT_FALSE(Gm().noClickPanel->activeSelf());
  EXPECT_FALSE(Gm().worldNoClickPanel->activeSelf());
  EXPECT_EQ(GameManager::CurrentMode, c.modeAfter);
  // The play button always starts the basic sequence.
  int built = Built();
  // LostChallenge is the telling case: the mode is still Challenge on the home screen, and this
  // press has to bring it back to Basic.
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

// ------------------------------------------------ what a level-end popup does when it opens

struct OpenCase {
  const char* name;
  int level;
  CurrentModes mode;
  const char* outcome;  // the game manager's method, scheduled by name as the level does
  Popups popup;
  bool nextColour;  // a win moves the background on; a loss keeps it for the retry
};

// Opens level-end popups by calling the outcome directly, without playing the level, so the state
// before and after can be compared closely.
class LevelEndPopupOpens : public FlowRuleCasesTest, public ::testing::WithParamInterface<OpenCase> {
 protected:
  static std::string CoinLabel(Popups popup) {
    engine::Text* t = nullptr;
    switch (popup) {
      case Popups::LevelComplete: t = LevelCompletePopUp::Inst()->coinAmount.get(); break;
      case Popups::LevelUnBox: t = LevelCompleteUnBoxPopUp::Inst()->coinAmount.get(); break;
      case Popups::LevelFailed: t = LevelFailedPopUp::Inst()->coinAmount.get(); break;
      case Popups::ChallengeComp: t = ChallengeLevelComplete::Inst()->coinAmount.get(); break;
      default: break;
    }
    return t ? t->text : "<none>";
  }
};

TEST_P(LevelEndPopupOpens, PreloadsAnInterstitialBlocksThePinsAndSetsTheColour) {
  const auto& c = GetParam();
  OpenLevel(c.level, c.mode, 0);
  // Starts with no interstitial loaded, so that the single request counted further down belongs to
  // the popup that opens.
  ASSERT_FALSE(InterstitialReady());
  int loads = ads.Loads(Network::Primary, Format::Interstitial);
  int colour = Gm().colorIndex;
  int coins = Coins();
  Gm().Invoke(c.outcome, 0.1f);
  ASSERT_TRUE(RunUntil([&] { return GameManager::ActivePopup == c.popup; }, 1));
  // Drawn once before its first frame: the counter already shows the balance
  // (the gift box writes its counter on its first frame only).
  if (c.popup != Popups::LevelUnBox) {
    // RunUntil stops as soon as the popup becomes the active one, so the balance from before the
    // outcome is expected here, even for a win that pays a moment later.
    EXPECT_EQ(CoinLabel(c.popup), std::to_string(coins));
  }
  Frames(2);
  EXPECT_EQ(ads.Loads(Network::Primary, Format::Interstitial), loads + 1) << "one request when it opens";
  EXPECT_TRUE(Gm().worldNoClickPanel->activeSelf()) << "no pin can be touched under it";
  int colours = static_cast<int>(Gm().bgColor.size());
  // With a single colour the next index would equal the current one, and a win could not be told
  // from a loss.
  ASSERT_GT(colours, 1);
  // The index wraps at the end of the list: with five colours, a win at index 4 goes on to index
  // 0.
  int expected = c.nextColour ? (colour + 1) % colours : colour;
  EXPECT_EQ(Gm().colorIndex, expected);
  // The camera must have taken the colour over as well; a changed index alone would not show on
  // screen. Red, green and blue are compared, alpha is not.
  auto cam = Gm().mainCam->backgroundColor;
  auto want = Gm().bgColor[static_cast<std::size_t>(expected)];
  EXPECT_EQ(cam.r, want.r);
  EXPECT_EQ(cam.g, want.g);
  EXPECT_EQ(cam.b, want.b);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, LevelEndPopupOpens,
    ::testing::Values(OpenCase{"Plain", 3, CurrentModes::Basic, "Is_Level_Complete", Popups::LevelComplete, true},
                      OpenCase{"GiftBox", 10, CurrentModes::Basic, "Is_Level_Complete", Popups::LevelUnBox, true},
                      OpenCase{"Challenge", 2, CurrentModes::Challenge, "Is_Complete_ChallengeLvl",
                               Popups::ChallengeComp, true},
                      OpenCase{"Failed", 6, CurrentModes::Basic, "Is_LevelFailed", Popups::LevelFailed, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------ the challenge announcement and the coin burst

TEST_F(FlowRuleCasesTest, TheAnnouncementBuildsTheChallengeTwoAndAHalfSecondsAfterItOpens) {
  // Level 12 is a multiple of four but not of five, so its win opens the plain popup and its next
  // button leads to a challenge.
  OpenLevel(12);
  ASSERT_TRUE(PlayToOutcome());
  ASSERT_TRUE(NextAfterInterstitial(Popups::ChallengeLevel));
  int built = Built();
  // Stops just short of the 2.5 s mark; the 0.2 s run below then crosses it. The two checks pin
  // the moment down to between 2.4 s and 2.6 s.
  Run(2.4f);
  EXPECT_EQ(GameManager::ActivePopup, Popups::ChallengeLevel);
  EXPECT_EQ(GamePlayScreen::Inst(), nullptr) << "the won level is gone; nothing is built yet";
  Run(0.2f);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  ASSERT_NE(GamePlayScreen::Inst(), nullptr);
  EXPECT_EQ(GameManager::CurrentMode, CurrentModes::Challenge);
  ASSERT_TRUE(WaitForLevel(built));
}

// Checks the shower in stages on one clock: the burst at 0.15 s, standstill at 0.23 s, the first
// departure at 0.27 s, and its landing between 0.8 s and 1.0 s. Changing one Run shifts all the
// later stages.
TEST_F(FlowRuleCasesTest, CoinsBurstWithinThirtyCanvasUnitsOfWhereTheShowerStarts) {
  Boot();
  Gm().Show_Screen(Screens::HomeScreen);
  const engine::Vec3 from{540, 900, 1};
  Gm().StartCoroutine(Gm().GenerateCoins(from));
  Run(0.15f);  // the burst takes 0.08 s; the first coin leaves at 0.25 s
  float farthest = 0;
  auto coins = world().FindObjectsOfType<CoinAnimController>();
  // Eight is the smallest shower. The check also keeps the loops below from passing on an empty
  // list.
  ASSERT_GE(coins.size(), 8u);
  for (auto* c : coins) {
    engine::Vec3 p = c->CanvasPosition();
    farthest = std::max(farthest, std::hypot(p.x - from.x, p.y - from.y));
  }
  // The half unit above 30 leaves room for rounding in the conversion to canvas positions.
  EXPECT_LE(farthest, 30.5f);
  std::vector<engine::Vec3> burst;
  for (auto* c : coins) burst.push_back(c->CanvasPosition());
  // The positions are compared for exact equality after this run, so a coin that was still
  // drifting, however slowly, would be noticed.
  Run(0.08f);  // 0.23 s in: the burst is over, nothing has left yet
  for (std::size_t i = 0; i < coins.size(); ++i) {
    EXPECT_EQ(coins[i]->CanvasPosition().x, burst[i].x) << "the burst takes 0.08 s";
    EXPECT_EQ(coins[i]->CanvasPosition().y, burst[i].y);
  }
  // If the coins spread evenly over the disc, a quarter of them fall within half its radius. Eight
  // coins would then all stay inside 15 with a chance of (1/4)^8, about 1 in 65,000.
  EXPECT_GT(farthest, 15.0f) << "spread over the whole disc, not a smaller one";
  // The first coin leaves at 0.25 s and takes two thirds of a second to land.
  Run(0.04f);  // 0.27 s in
  // A Ref reads as empty once its object is destroyed, so it can be asked later whether the coin
  // has landed. A plain pointer could not tell.
  engine::Ref<CoinAnimController> first;
  for (auto* c : world().FindObjectsOfType<CoinAnimController>())
    if (c->StartMoving) first = engine::Ref<CoinAnimController>(c);
  ASSERT_TRUE(first);
  // Leaving at 0.25 s and flying for about 0.67 s, the coin lands near 0.92 s. It must therefore
  // still exist at 0.8 s and be gone at 1.0 s.
  Run(0.53f);  // 0.8 s in
  EXPECT_TRUE(first) << "still on its way";
  Run(0.2f);  // 1.0 s in
  EXPECT_FALSE(first) << "landed and gone";
}

TEST_F(FlowRuleCasesTest, EveryShowerHasEightToTwelveCoins) {
  Boot();
  Gm().Show_Screen(Screens::HomeScreen);
  std::set<std::size_t> sizes;
  for (int i = 0; i < 200; ++i) {
    // Coins of earlier showers are in the world too, so the size of a shower is the growth in
    // their number over one frame, not the total.
    std::size_t before = world().FindObjectsOfType<CoinAnimController>().size();
    Gm().StartCoroutine(Gm().GenerateCoins({540, 900, 1}));
    Frames(1);
    sizes.insert(world().FindObjectsOfType<CoinAnimController>().size() - before);
    Frames(4);  // the earlier showers' coins are still on their way: none lands this soon
  }
  EXPECT_EQ(sizes, (std::set<std::size_t>{8, 9, 10, 11, 12}));
}

// ------------------------------------------------ start of a run

TEST_F(FlowRuleCasesTest, EveryColourCanOpenARunAndTheCameraShowsIt) {
  // Starts a new runtime for each of 40 seeds and collects the first colour of each. The seeds are
  // fixed, so the outcome is the same on every run of the test.
  std::set<int> first;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    // The old runtime is destroyed first. Assigning a new one straight away would construct it
    // while the old one still exists, and the two would overlap.
    runtime.reset();
    game::RuntimeOptions o;
    o.openLaunchScreen = false;
    o.firstTips = false;
    o.seed = seed;
    runtime = std::make_unique<game::GameRuntime>(o);
    // Fetched anew in each round, since the game manager of the previous round went away with its
    // runtime.
    auto& gm = Gm();
    ASSERT_GT(gm.bgColor.size(), 1u);
    first.insert(gm.colorIndex);
    auto want = gm.bgColor[static_cast<std::size_t>(gm.colorIndex)];
    auto cam = gm.mainCam->backgroundColor;
    EXPECT_EQ(cam.r, want.r) << "seed " << seed;
    EXPECT_EQ(cam.g, want.g) << "seed " << seed;
    EXPECT_EQ(cam.b, want.b) << "seed " << seed;
  }
  EXPECT_EQ(first.size(), Gm().bgColor.size()) << "the first colour is drawn from all of them";
}

// The rate check 2 s into each level never asks on the run's first level, however long ago the last ask was.
TEST_F(FlowRuleCasesTest, TheRatePopupWaitsForTheRunsSecondLevel) {
  // Dates the last ask far enough back that it is no reason to stay silent; what keeps the popup
  // away on the first level is then the rule about the run's first check.
  store->SetString(keys::LastRateShowDate, "2026-02-01 09:00:00");
  OpenLevel(2);
  // Passes the check at 2 s by 0.2 s, so the popup would be open by now if that check had asked.
  Run(2.2f);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  int built = Built();
  // Goes straight on to another level without finishing this one; for the rule it matters only
  // that a second level starts in the same run.
  Gm().StartCoroutine(Gm().Play_Next_Game());
  ASSERT_TRUE(WaitForLevel(built));
  Run(2.2f);
  EXPECT_EQ(GameManager::ActivePopup, Popups::RateUs);
}

TEST_F(FlowRuleCasesTest, TheDailyRewardsCounterFollowsEveryPayment) {
  GeneralDataManager::SetRewardClaim(1);
  Boot(true);
  // The launch screen takes 7 s and the daily reward opens 1 s after home appears, which makes 8
  // s; the rest is margin.
  Run(8.4f);
  ASSERT_EQ(GameManager::ActivePopup, Popups::DailyReward);
  auto* popup = DailyRewardPopup::Inst();
  EXPECT_EQ(popup->headerCoin->text, std::to_string(Coins()));
  ASSERT_TRUE(Press("ClaimBtn"));
  Run(kCountUp);  // the counter counts up to the new balance
  EXPECT_EQ(popup->headerCoin->text, std::to_string(Coins()));
  // Pays a second time through the advert while the popup stays open, so the same counter has to
  // follow two payments in a row.
  ASSERT_TRUE(PressForReward("DoubleRewardBtn"));
  Run(kCountUp);
  EXPECT_EQ(popup->headerCoin->text, std::to_string(Coins()));
  // The home screen's label lies under the popup and must show the new balance as well.
  EXPECT_EQ(HomeScreen::Inst()->coinTxt->text, std::to_string(Coins()));
}

// ------------------------------------------------ one popup at a time

TEST_F(FlowRuleCasesTest, TheDailyRewardReplacesAPopupOpenedInTheFirstSecond) {
  GeneralDataManager::SetRewardClaim(1);
  Boot(true);
  // Home appears at 7 s and the daily reward is due at 8 s, so 7.1 s falls in the gap in which a
  // player can open something else.
  Run(7.1f);
  ASSERT_EQ(GameManager::ActiveScreen, Screens::HomeScreen);
  Gm().Show_Popup(Popups::Setting, true);  // the settings button, pressed at once
  Frames(1);
  ASSERT_EQ(Gm().popUpParent->childCount(), 1);
  // Carries the time past 8 s, so the daily reward comes due while the settings popup is still
  // open.
  Run(1.1f);
  EXPECT_EQ(GameManager::ActivePopup, Popups::DailyReward);
  EXPECT_EQ(Gm().popUpParent->childCount(), 1) << "the settings popup went first";
}

// `All_Ball_In_Basket` fails the level while a ball is still out, over whatever popup is open.
TEST_F(FlowRuleCasesTest, ABallStillOutFailsTheLevelInPlaceOfTheOpenPopup) {
  OpenLevel(4);
  auto* grid = GridManager::Inst();
  // The level has not been played, so its balls are all still out. If there were none, the call
  // below would have no reason to fail the level.
  ASSERT_FALSE(grid->allBalls.empty());
  Gm().Show_Popup(Popups::Shop, true);
  Frames(1);
  Gm().All_Ball_In_Basket();
  Frames(1);
  EXPECT_EQ(GameManager::ActivePopup, Popups::LevelFailed);
  EXPECT_EQ(Gm().popUpParent->childCount(), 1);
}

// ------------------------------------------------ the gift box fills a fifth per level

struct FillCase {
  // The fill counts wins since the last full box, a fifth each. Before level 9 eight are won and 8
  // % 5 = 3, so it goes from 0.6 to 0.8; before level 10 it is 9 % 5 = 4, so the box goes from 0.8
  // to full.
  int level;
  float before, after;
};

class GiftBoxFill : public FlowRuleCasesTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(GiftBoxFill, ShowsTheBoxBeforeThisLevelThenFillsItsFifth) {
  const auto& c = GetParam();
  OpenLevel(c.level);
  ASSERT_TRUE(PlayToOutcome());
  Frames(2);
  // The plain popup and the gift box popup each have their own box image, and level % 5 tells
  // which of the two is open.
  engine::Image* box = c.level % 5 == 0 ? LevelCompleteUnBoxPopUp::Inst()->giftBox.get()
                                        : LevelCompletePopUp::Inst()->giftBox.get();
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(box->fillAmount, c.before, 1e-4);
  // With the two frames above this is about 0.77 s in, or 0.54 of the way through the fill. That
  // is under 0.01 away from the middle, well within the 0.03 allowed.
  Run(0.73f);  // the fill runs linearly from 0.5 s to 1 s
  EXPECT_NEAR(box->fillAmount, (c.before + c.after) / 2, 0.03f) << "half way";
  Run(0.5f);
  EXPECT_NEAR(box->fillAmount, c.after, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Levels, GiftBoxFill,
                         ::testing::Values(FillCase{3, 0.4f, 0.6f}, FillCase{9, 0.6f, 0.8f}, FillCase{10, 0.8f, 1.0f}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// ------------------------------------------------ the counters follow every payment

struct PayCase {
  const char* name;
  int level;
  CurrentModes mode;
  bool lose;
  const char* button;
};

// A button that pays through a rewarded advert. lose decides whether its popup is reached by
// failing the level or by winning it.
class RewardCounter : public FlowRuleCasesTest, public ::testing::WithParamInterface<PayCase> {
 protected:
  // Finds the coin label of whichever popup is open now. It gives null when none of the four is,
  // which the test checks before reading the text.
  static engine::Text* Counter() {
    switch (GameManager::ActivePopup) {
      case Popups::LevelComplete: return LevelCompletePopUp::Inst()->coinAmount.get();
      case Popups::LevelUnBox: return LevelCompleteUnBoxPopUp::Inst()->coinAmount.get();
      case Popups::LevelFailed: return LevelFailedPopUp::Inst()->coinAmount.get();
      case Popups::ChallengeComp: return ChallengeLevelComplete::Inst()->coinAmount.get();
      default: return nullptr;
    }
  }
};

TEST_P(RewardCounter, ShowsTheBalanceAfterTheAdvertPays) {
  const auto& c = GetParam();
  OpenLevel(c.level, c.mode, 0);
  if (c.lose) {
    Gm().Invoke("Is_LevelFailed", 0.5f);
    ASSERT_TRUE(RunUntil([] { return GameManager::ActivePopup == Popups::LevelFailed; }));
  } else {
    ASSERT_TRUE(PlayToOutcome());
  }
  ASSERT_TRUE(RunUntil([&] { return Pressable(c.button); }, 3));
  Run(0.3f);  // the popup has come in
  int before = Coins();
  ASSERT_TRUE(Press(c.button));
  // Waits for the payment itself. It may arrive while the advert still covers the screen, so the
  // shower is awaited separately below.
  ASSERT_TRUE(RunUntil([&] { return Coins() > before; }, 10));
  // The coins shower once the advert is gone and the popup is back in view.
  ASSERT_TRUE(RunUntil([&] {
    // Tried again on each pass with its result ignored, because the close button may not be there
    // yet or may already be gone.
    Press("AdCloseBtn");
    return !world().FindObjectsOfType<CoinAnimController>().empty();
  }, 10)) << "no coin shower";
  // The label counts up to the new balance rather than jumping to it, so it is read once that has
  // finished.
  Run(kCountUp);
  ASSERT_NE(Counter(), nullptr);
  EXPECT_EQ(Counter()->text, std::to_string(Coins()));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, RewardCounter,
    ::testing::Values(PayCase{"DoubleReward", 2, CurrentModes::Basic, false, "DoubleRewardBtn"},
                      PayCase{"Unbox", 5, CurrentModes::Basic, false, "UnboxBtn"},
                      PayCase{"ChallengeDouble", 1, CurrentModes::Challenge, false, "DoubleRewardBtn"},
                      PayCase{"FreeReward", 3, CurrentModes::Basic, true, "FreeRewardBtn"}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------ the popup goes with the old level

struct CloseCase {
  const char* name;
  bool lose;
  const char* button;
  int framesOpenAfterTheNewScreen;  // the plain popup goes at once, the others a frame later
};

class PopupCloses : public FlowRuleCasesTest, public ::testing::WithParamInterface<CloseCase> {};

// Finds the moment at which the new screen has replaced the old one, then checks how many frames
// longer the popup stays.
TEST_P(PopupCloses, InStepWithTheFreshGameplayScreen) {
  const auto& c = GetParam();
  OpenLevel(c.lose ? 3 : 2);
  if (c.lose) {
    Gm().Invoke("Is_LevelFailed", 0.5f);
    ASSERT_TRUE(RunUntil([] { return GameManager::ActivePopup == Popups::LevelFailed; }));
  } else {
    ASSERT_TRUE(PlayToOutcome());
  }
  ASSERT_TRUE(RunUntil([&] { return Pressable(c.button); }, 3));
  Run(0.3f);  // the popup has come in
  // Holds the old screen without keeping it alive: the Ref turns empty when the screen is
  // destroyed. Seen together with a new active screen, that marks the change.
  engine::Ref<engine::Node> old(GameManager::ActiveScreenObj.get());
  ASSERT_TRUE(Press(c.button));
  ASSERT_TRUE(RunUntil([&] { return !old && GameManager::ActiveScreenObj.get(); }, 6));
  // PlainNext has a count of 0, so the loop is skipped and the popup must already be gone.
  // FailedRetry has 1: still open at the change, closed one frame later.
  for (int i = 0; i < c.framesOpenAfterTheNewScreen; ++i) {
    EXPECT_NE(GameManager::ActivePopup, Popups::Null) << "frame " << i;
    Frames(1);
  }
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
}

// From its first frame, wherever the popping-in panel has put it, a button
// pressed at the centre of where it is drawn takes the press.
TEST_F(FlowRuleCasesTest, TheFailedPopupTakesAPressInEveryFrameOfItsPopIn) {
  constexpr int kPopInFrames = 18;  // 0.35 s of 0.02 s frames
  // 0.35 s at 0.02 s a frame is 17.5 frames, rounded up to 18. Counting from 0 also covers a press
  // before the popup has run a frame of its own, and the last round presses when the panel is at
  // rest.
  for (int frame = 0; frame <= kPopInFrames; ++frame) {
    // Adds the frame number to failure messages, since the assertions are the same in each round.
    SCOPED_TRACE(frame);
    OpenLevel(3);
    Gm().Invoke("Is_LevelFailed", 0.5f);
    ASSERT_TRUE(RunUntil([] { return GameManager::ActivePopup == Popups::LevelFailed; }));
    Frames(frame);
    engine::Ref<engine::Node> old(GameManager::ActiveScreenObj.get());
    // The press is made once, with no waiting for the button, so a frame in which it is not
    // accepted fails the test.
    ASSERT_TRUE(Press("RetryBtn"));
    ASSERT_TRUE(RunUntil([&] { return !old && GameManager::ActiveScreenObj.get(); }, 3));
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, PopupCloses,
                         ::testing::Values(CloseCase{"PlainNext", false, "NextBtn", 0},
                                           CloseCase{"FailedRetry", true, "RetryBtn", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------ coin labels, the home buttons, names

struct LabelCase {
  // A coin label and the padding its surround adds to the text width. The popup also tells Open
  // where to find the label.
  const char* name;
  Popups popup;   // Null: the home screen's own label
  float padding;  // 145 on the screens, 115 in popups
};

class CoinLabelFit : public FlowRuleCasesTest, public ::testing::WithParamInterface<LabelCase> {
 protected:
  // Sets the balance first, because the label is written when its screen or popup is shown. A
  // popup value other than the ones tested for here falls through to the level-failed popup.
  engine::Text* Open(int coins) {
    GeneralDataManager::SetMyCoin(coins);
    ShowHome();  // shown (again): the label is written
    if (GetParam().popup == Popups::Null) return HomeScreen::Inst()->coinTxt.get();
    Gm().Show_Popup(GetParam().popup, true);
    Frames(2);
    if (GetParam().popup == Popups::DailyReward) return DailyRewardPopup::Inst()->headerCoin.get();
    if (GetParam().popup == Popups::Shop) return ShopPopUp::Inst()->myTotalCoin.get();
    return LevelFailedPopUp::Inst()->coinAmount.get();
  }
  static float Width(engine::Node* n) { return n->GetComponent<engine::RectTransform>()->Size().x; }
};

// Measures the same label with a short balance, where the surround follows the text, and with a
// ten-digit one, where its width is capped.
TEST_P(CoinLabelFit, HugsAShortBalanceAndCapsALongOneAtThreeHundredAndTen) {
  const float padding = GetParam().padding;
  Boot();
  engine::Text* label = Open(250);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "250");
  EXPECT_FLOAT_EQ(Width(label->node()->parent()), label->preferredWidth() + padding);
  // Closes whatever popup the first measurement opened, so that the second one builds its label
  // from scratch.
  Gm().Show_Popup(Popups::Null, true);
  Frames(1);
  label = Open(1234567890);
  ASSERT_NE(label, nullptr);
  EXPECT_FLOAT_EQ(Width(label->node()->parent()), 310);
  // At the cap the text gets what the padding leaves, less a margin of 20: 310 - 125 = 185 on the
  // home screen and 310 - 95 = 215 in the popups.
  EXPECT_FLOAT_EQ(Width(label->node()), 310 - (padding - 20));
  // Best fit lets the text shrink to its box, so a long balance gets smaller instead of being cut
  // off.
  EXPECT_TRUE(label->bestFit);
}

INSTANTIATE_TEST_SUITE_P(Labels, CoinLabelFit,
                         ::testing::Values(LabelCase{"Home", Popups::Null, 145},
                                           LabelCase{"DailyReward", Popups::DailyReward, 115},
                                           LabelCase{"LevelFailed", Popups::LevelFailed, 115},
                                           LabelCase{"Shop", Popups::Shop, 115}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each home button opens what it names.
struct HomeButtonCase {
  const char* button;
  Popups popup;
};

class HomeButtons : public FlowRuleCasesTest, public ::testing::WithParamInterface<HomeButtonCase> {};

// Uses ShowHome rather than Boot alone, because the buttons can be pressed only once the home
// screen is really shown.
TEST_P(HomeButtons, OpenTheirPopup) {
  Boot();
  ShowHome();
  ASSERT_TRUE(Press(GetParam().button));
  Frames(1);
  EXPECT_EQ(GameManager::ActivePopup, GetParam().popup);
}

INSTANTIATE_TEST_SUITE_P(Buttons, HomeButtons,
                         ::testing::Values(HomeButtonCase{"ShopBtn", Popups::Shop},
                                           HomeButtonCase{"SettingBtn", Popups::Setting},
                                           HomeButtonCase{"MoreGamesBtn", Popups::MoreGames}),
                         [](const auto& info) { return std::string(info.param.button); });

// The values are stored and compared: they are part of the game's interface.
TEST(Navigation, PopupValuesAndNamesAreFixed) {
  // The position of a row is the value it must have, so the rows have to stay in order. A new
  // popup goes at the end, along with a change to the loop's limit and to the first unknown value,
  // 12, used below.
  const std::pair<Popups, const char*> table[] = {
      {Popups::Null, "Null"},           {Popups::Setting, "Setting"},         {Popups::Exit, "Exit"},
      {Popups::Shop, "Shop"},           {Popups::ChallengeLevel, "ChallengeLevel"},
      {Popups::LevelComplete, "LevelComplete"}, {Popups::LevelUnBox, "LevelUnBox"},
      {Popups::LevelFailed, "LevelFailed"},     {Popups::ChallengeComp, "ChallengeComp"},
      {Popups::MoreGames, "MoreGames"}, {Popups::RateUs, "RateUs"},       {Popups::DailyReward, "DailyReward"}};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(static_cast<int>(table[i].first), i) << table[i].second;
    EXPECT_EQ(PopupName(table[i].first), table[i].second);
    EXPECT_EQ(PopupFromName(table[i].second), table[i].first);
  }
  EXPECT_EQ(static_cast<int>(Screens::LaunchScreen), 0);
  EXPECT_EQ(static_cast<int>(Screens::HomeScreen), 1);
  EXPECT_EQ(static_cast<int>(Screens::GameScreen), 2);
  EXPECT_EQ(static_cast<int>(CurrentModes::Basic), 0);
  EXPECT_EQ(static_cast<int>(CurrentModes::Challenge), 1);
  // An unknown name gives the same result as the name "Null", so a caller cannot tell the two
  // apart from the value returned.
  EXPECT_EQ(PopupFromName("NoSuchPopup"), Popups::Null);
  EXPECT_EQ(PopupName(static_cast<Popups>(12)), "?") << "a value past the last reads as unknown";
}

// A popup's counter stands in for the counter of the screen under it while it is open.
struct CoverCase {
  const char* name;
  Screens screen;
  Popups popup;
};

class CounterCover : public FlowRuleCasesTest, public ::testing::WithParamInterface<CoverCase> {};

// Checks both directions: the counter goes while the popup is open and comes back once it is
// closed.
TEST_P(CounterCover, HidesTheScreensCounterWhileThePopupIsOpen) {
  if (GetParam().screen == Screens::GameScreen) {
    OpenLevel(2);
  } else {
    Boot();
    ShowHome();
  }
  engine::Text* screenLabel = GetParam().screen == Screens::GameScreen ? GamePlayScreen::Inst()->coinAmount.get()
                                                                       : HomeScreen::Inst()->coinTxt.get();
  // The label's parent is the whole counter. It is the parent that gets hidden, so the test looks
  // at that node's own active flag.
  engine::Node* screenCounter = screenLabel->node()->parent();
  ASSERT_TRUE(screenCounter->activeSelf());
  Gm().Show_Popup(GetParam().popup, true);
  Frames(2);
  EXPECT_FALSE(screenCounter->activeSelf());
  Gm().HidePopUp(GameManager::ActivePopUpObj.get());
  Frames(1);
  EXPECT_TRUE(screenCounter->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Screens, CounterCover,
                         ::testing::Values(CoverCase{"Home", Screens::HomeScreen, Popups::DailyReward},
                                           CoverCase{"Game", Screens::GameScreen, Popups::LevelFailed}),
                         [](const auto& info) { return std::string(info.param.name); });

// Closing the shop shows an interstitial only when one is already loaded.
class ShopClose : public FlowRuleCasesTest, public ::testing::WithParamInterface<bool> {};

// Runs once with an advert loaded beforehand and once without. The second run shows that closing
// the shop neither brings up an advert nor leaves a full-screen one pending.
TEST_P(ShopClose, ShowsAnInterstitialOnlyWhenOneIsLoaded) {
  const bool loaded = GetParam();
  Boot();
  ShowHome();
  if (loaded) {
    // The load takes some time, so the test waits until the advert can really be shown before it
    // opens the shop.
    AdsManager::Inst()->RequestAndLoadInterstitialAd(false);
    ASSERT_TRUE(RunUntil([&] { return InterstitialReady(); }, 3));
  }
  int shown = Interstitials();
  Gm().Show_Popup(Popups::Shop, true);
  Frames(2);
  Gm().HidePopUp(GameManager::ActivePopUpObj.get());
  Frames(2);
  EXPECT_EQ(Interstitials(), shown + (loaded ? 1 : 0));
  EXPECT_EQ(ads.fullScreenUp(), loaded);
}

INSTANTIATE_TEST_SUITE_P(Interstitial, ShopClose, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Loaded" : "NoneLoaded"; });

// A won challenge cancels no pending call: the rate check 2 s into the level
// can still open its popup over the challenge-complete popup, and that popup
// must not inherit the locked interface.
TEST_F(FlowRuleCasesTest, APopupReplacingTheChallengeCompletePopupIsUsable) {
  OpenLevel(1, CurrentModes::Challenge, 0);
  ASSERT_TRUE(PlayToOutcome());
  ASSERT_EQ(GameManager::ActivePopup, Popups::ChallengeComp);
  Frames(2);
  // Makes sure the lock is up to begin with; otherwise finding it down at the end would say
  // nothing about the replacement.
  ASSERT_TRUE(Gm().noClickPanel->activeSelf()) << "locked for its first 2 s";
  // Opens the rate popup directly in place of the pending check. Only a few frames pass, far less
  // than the 2 s hold, so the panels cannot have dropped because the hold ran out.
  Gm().Show_Popup(Popups::RateUs, true);
  Frames(2);
  EXPECT_EQ(GameManager::ActivePopup, Popups::RateUs);
  EXPECT_FALSE(Gm().noClickPanel->activeSelf());
  EXPECT_FALSE(Gm().worldNoClickPanel->activeSelf());
}

// A level can end under a popup the player opened mid-level (the shop): the
// level-end popup takes its place.
struct UnderCase {
  const char* name;
  int level;
  CurrentModes mode;
  const char* outcome;
  Popups popup;
};

// Uses the shop as the popup already open and triggers each outcome by name, so the level does not
// have to be played under it.
class OutcomeOverAPopup : public FlowRuleCasesTest, public ::testing::WithParamInterface<UnderCase> {};

TEST_P(OutcomeOverAPopup, ReplacesIt) {
  const auto& c = GetParam();
  // The rate check asks on a run's second check, three days after the last ask.
  store->SetString(keys::LastRateShowDate, "2026-02-01 09:00:00");
  OpenLevel(c.level, c.mode, 0);
  // Done before the outcome is scheduled further down, because a later CancelInvoke would remove
  // that call as well.
  Gm().CancelInvoke();  // this level's own rate check, 2 s in
  GameManager::currentDayPlayedLevelCount = 1;  // not the run's first check
  Gm().Show_Popup(Popups::Shop, true);
  Frames(1);
  Gm().Invoke(c.outcome, 0.1f);
  ASSERT_TRUE(RunUntil([&] { return GameManager::ActivePopup == c.popup; }, 1));
  Frames(1);
  // ActivePopup alone would not reveal a shop left behind underneath; counting the children of the
  // popup parent does.
  EXPECT_EQ(Gm().popUpParent->childCount(), 1) << "the shop went";
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, OutcomeOverAPopup,
    ::testing::Values(UnderCase{"Won", 3, CurrentModes::Basic, "Is_Level_Complete", Popups::LevelComplete},
                      UnderCase{"Lost", 3, CurrentModes::Basic, "Is_LevelFailed", Popups::LevelFailed},
                      UnderCase{"GiftBoxWon", 5, CurrentModes::Basic, "Is_Level_Complete", Popups::LevelUnBox},
                      UnderCase{"RateCheck", 3, CurrentModes::Basic, "Show_Rate_Popup", Popups::RateUs},
                      UnderCase{"ChallengeWon", 1, CurrentModes::Challenge, "Is_Complete_ChallengeLvl",
                                Popups::ChallengeComp}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the middle of the run as well as its end, since a bar that jumped or slowed down could
// still reach 100 on time.
TEST_F(FlowRuleCasesTest, TheLaunchBarRunsEvenlyToAHundredInSevenSeconds) {
  Boot(true);
  Frames(2);
  auto* bar = world().FindObjectOfTypeIncludingInactive<LaunchScreen>()->splashScreenProgresserSlider.get();
  ASSERT_NE(bar, nullptr);
  // The bar's value is read instead of assuming zero, as two frames have already run. The middle
  // is then measured from there: a start of 0.6 gives 50.3 at half time.
  float start = bar->value;
  Run(3.5f);
  // The bar gains about 14.3 a second (100 over 7 s), so a tolerance of 2 allows for roughly 0.14
  // s.
  EXPECT_NEAR(bar->value, start + (100 - start) / 2, 2.0f);
  Run(3.6f);
  EXPECT_FLOAT_EQ(bar->value, 100.0f);
  EXPECT_EQ(GameManager::ActiveScreen, Screens::HomeScreen);
}

// Every winning popup cheers once.
struct CheerCase {
  const char* name;
  int level;
  CurrentModes mode;
};

class WinningSound : public FlowRuleCasesTest, public ::testing::WithParamInterface<CheerCase> {};

// Counts one sound by name on a recording device, so a win that plays it twice fails just as a
// silent one does.
TEST_P(WinningSound, PlaysOnceWhenThePopupOpens) {
  auto audio = std::make_shared<gametest::RecordingAudio>();
  // Installed before the level is opened, so that no sound of the run is missed.
  engine::SetAudioDevice(audio);
  OpenLevel(GetParam().level, GetParam().mode, 0);
  ASSERT_TRUE(PlayToOutcome());
  Frames(3);
  EXPECT_EQ(audio->Count("LevelComp"), 1);
  // The device is shared by the whole engine, so the recorder is taken out again for the tests
  // that follow.
  engine::SetAudioDevice(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Popups, WinningSound,
                         ::testing::Values(CheerCase{"Plain", 2, CurrentModes::Basic},
                                           CheerCase{"GiftBox", 5, CurrentModes::Basic},
                                           CheerCase{"Challenge", 1, CurrentModes::Challenge}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowRuleCasesTest, TheDailyRewardOpensOneSecondAfterTheHomeScreen) {
  GeneralDataManager::SetRewardClaim(1);
  Boot(true);
  // ActiveScreen reads HomeScreen before anything is shown: wait for the launch first.
  ASSERT_TRUE(RunUntil([] { return GameManager::ActiveScreen == Screens::LaunchScreen; }, 1));
  ASSERT_TRUE(RunUntil([] { return GameManager::ActiveScreen == Screens::HomeScreen; }, 8));
  // The popup is due 1 s after home appears; this looks at 0.8 s and, after the next run, at 1.2
  // s.
  Run(0.8f);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  Run(0.4f);
  EXPECT_EQ(GameManager::ActivePopup, Popups::DailyReward);
}

// An older toast that goes leaves the newest one remembered: its text is still not repeated.
TEST_F(FlowRuleCasesTest, AnOlderToastGoingKeepsTheNewestOneFromRepeating) {
  Boot();
  ShowHome();
  auto toasts = [&] { return world().FindObjectsOfType<ToastController>().size(); };
  Gm().Make_Toast("First");
  // The half second between the toasts makes the first one end first, which leaves a stretch in
  // which only the second is showing.
  Run(0.5f);
  Gm().Make_Toast("Second");
  Frames(1);
  ASSERT_EQ(toasts(), 2u);
  ASSERT_TRUE(RunUntil([&] { return toasts() == 1; }, 10)) << "the first toast ends first";
  // Repeats the text still on screen. Had the first toast cleared the remembered one when it went,
  // a second copy would appear and the count would be 2.
  Gm().Make_Toast("Second");
  Frames(1);
  EXPECT_EQ(toasts(), 1u) << "the one showing says it already";
}

TEST_F(FlowRuleCasesTest, AWonChallengeCheersWithEveryTitle) {
  Boot();
  ShowHome();
  std::set<std::string> titles;
  // With five titles equally likely, a given one is missing after 100 rounds with a chance of
  // (4/5)^100, about 2 in ten billion.
  for (int i = 0; i < 100; ++i) {
    // The title is set when the popup opens, so it can be shown straight from the home screen
    // without winning a challenge each time.
    Gm().Show_Popup(Popups::ChallengeComp, true);
    Frames(1);
    titles.insert(ChallengeLevelComplete::Inst()->title->text);
    Gm().HidePopUp(GameManager::ActivePopUpObj.get());
    Frames(1);
  }
  EXPECT_EQ(titles, (std::set<std::string>{"AMAZING!", "FABULOUS!", "EXCELLENT!", "GREAT!", "MARVELLOUS!"}));
}

}  // namespace
