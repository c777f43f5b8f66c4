// The rules of the level flow that nothing else would notice breaking: which
// buttons show an interstitial, when the buttons unlock, the reward tiers and
// ranges, where the challenges come, and what the popups leave behind.
#include <algorithm>
#include <set>

#include "FlowTestSupport.h"
#include "game/flow/DailyRewardPopup.h"
#include "game/flow/LevelReward.h"
#include "game/play/GamePlayScreen.h"

using namespace game;
using platform::ads::Format;
using platform::ads::Network;

namespace {

class FlowRulesTest : public gametest::FlowFixture {
 protected:
  void Win(int level, CurrentModes mode = CurrentModes::Basic) {
    OpenLevel(level, mode, level);
    ASSERT_TRUE(PlayToOutcome());
  }
  /// Runs until the popup's interstitial has loaded (its creation asked for one).
  bool InterstitialReady() {
    return RunUntil([] {
      auto* m = AdsManager::Inst();
      return m && m->_interstitialAd && m->_interstitialAd->CanShowAd();
    }, 5);
  }
  int InterstitialsShown() { return ads.Shows(Network::Primary, Format::Interstitial); }
};

// Which level-end buttons show an interstitial before they lead on.
struct InterstitialCase {
  const char* name;
  int level;
  Popups popup;
  const char* button;
  bool interstitial;
};
void PrintTo(const InterstitialCase& c, std::ostream* os) { *os << c.name; }

class InterstitialBeforeLeaving : public FlowRulesTest, public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(InterstitialBeforeLeaving, OnlyWhereTheFlowShowsOne) {
  const auto& c = GetParam();
  Win(c.level);
  ASSERT_EQ(GameManager::ActivePopup, c.popup);
  ASSERT_TRUE(InterstitialReady());
  int shown = InterstitialsShown();
  ASSERT_TRUE(PressWhenReady(c.button));
  EXPECT_EQ(InterstitialsShown(), shown + (c.interstitial ? 1 : 0));
  // Either way the button leads on.
  ASSERT_TRUE(RunUntil([&] { return GameManager::ActivePopup != c.popup; }, 10));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, InterstitialBeforeLeaving,
    ::testing::Values(InterstitialCase{"PlainHome", 2, Popups::LevelComplete, "HomeBtn", true},
                      InterstitialCase{"PlainNext", 2, Popups::LevelComplete, "NextBtn", true},
                      InterstitialCase{"GiftBoxHome", 5, Popups::LevelUnBox, "HomeBtn", false},
                      InterstitialCase{"GiftBoxNext", 5, Popups::LevelUnBox, "NextBtn", true}),
    [](const auto& info) { return std::string(info.param.name); });

// How long after a won level's popup first shows its buttons unlock.
struct UnlockCase {
  const char* name;
  int level;
  CurrentModes mode;
  Popups popup;
  float unlockAfter;
};
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class ButtonsUnlock : public FlowRulesTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(ButtonsUnlock, WhenTheirTimeHasCome) {
  const auto& c = GetParam();
  Win(c.level, c.mode);
  ASSERT_EQ(GameManager::ActivePopup, c.popup);
  Frames(1);  // the popup's first frame
  ASSERT_TRUE(Gm().noClickPanel->activeSelf());
  float waited = 0;
  while (Gm().noClickPanel->activeSelf() && waited < 5) {
    Frames(1);
    waited += 0.02f;
  }
  EXPECT_NEAR(waited, c.unlockAfter, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Popups, ButtonsUnlock,
    ::testing::Values(UnlockCase{"Plain", 2, CurrentModes::Basic, Popups::LevelComplete, 1.5f},
                      UnlockCase{"GiftBox", 5, CurrentModes::Basic, Popups::LevelUnBox, 2.0f},
                      UnlockCase{"ChallengeComplete", 1, CurrentModes::Challenge, Popups::ChallengeComp, 2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// A level's reward, drawn many times: exactly its tier's range, in tens.
struct TierCase {
  int level, lo, hi;
};
void PrintTo(const TierCase& c, std::ostream* os) { *os << "level " << c.level; }

class RewardTier : public ::testing::TestWithParam<TierCase> {};

TEST_P(RewardTier, CoversItsRangeInStepsOfTen) {
  std::set<int> seen;
  for (int i = 0; i < 600; ++i) seen.insert(LevelReward(GetParam().level));
  EXPECT_EQ(*seen.begin(), GetParam().lo);
  EXPECT_EQ(*seen.rbegin(), GetParam().hi);
  EXPECT_EQ(static_cast<int>(seen.size()), (GetParam().hi - GetParam().lo) / 10 + 1) << "every step of ten, no other";
}

INSTANTIATE_TEST_SUITE_P(Levels, RewardTier,
                         ::testing::Values(TierCase{1, 120, 160}, TierCase{20, 120, 160}, TierCase{21, 150, 200},
                                           TierCase{60, 150, 200}, TierCase{61, 180, 300}, TierCase{900, 180, 300}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(FlowRulesTest, TheDailyRewardIsEightyToOneHundredFiftyInTens) {
  Boot();
  Gm().Show_Screen(Screens::HomeScreen);
  std::set<int> seen;
  for (int i = 0; i < 150; ++i) {
    Gm().Show_Popup(Popups::DailyReward, true);
    Frames(1);
    auto* popup = DailyRewardPopup::Inst();
    ASSERT_NE(popup, nullptr);
    seen.insert(popup->_dailyReward);
    Gm().HidePopUp(popup->node());
    Frames(1);
  }
  EXPECT_EQ(seen, (std::set<int>{80, 90, 100, 110, 120, 130, 140, 150}));
}

// The challenge reward is drawn when a plain level-complete popup opens, from
// the won level's tier; the gift-box popup leaves the one drawn before.
struct ChallengeRewardCase {
  int level;
  int lo, hi;  // hi 0: left as it was
};
void PrintTo(const ChallengeRewardCase& c, std::ostream* os) { *os << "level " << c.level; }

class ChallengeRewardDrawn : public FlowRulesTest, public ::testing::WithParamInterface<ChallengeRewardCase> {};

TEST_P(ChallengeRewardDrawn, AtTheLevelsEnd) {
  Boot();
  Gm().challengeCompleteReward = 7;
  Win(GetParam().level);
  Frames(1);
  int c = Gm().challengeCompleteReward;
  if (GetParam().hi == 0) {
    EXPECT_EQ(c, 7);
  } else {
    EXPECT_GE(c, GetParam().lo);
    EXPECT_LE(c, GetParam().hi);
    EXPECT_EQ(c % 10, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ChallengeRewardDrawn,
                         ::testing::Values(ChallengeRewardCase{4, 120, 160}, ChallengeRewardCase{24, 150, 200},
                                           ChallengeRewardCase{64, 180, 300}, ChallengeRewardCase{20, 0, 0}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Where the next button of a won level leads.
struct NextCase {
  int level;
  bool challenge;
};
void PrintTo(const NextCase& c, std::ostream* os) { *os << "level " << c.level; }

class NextLeadsTo : public FlowRulesTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextLeadsTo, AChallengeAfterEveryFourthLevel) {
  Win(GetParam().level);
  int built = Built();
  ASSERT_TRUE(PressWhenReady("NextBtn"));
  if (GetParam().challenge) {
    ASSERT_TRUE(RunUntil([] { return GameManager::ActivePopup == Popups::ChallengeLevel; }, 10));
    EXPECT_EQ(GameManager::CurrentMode, CurrentModes::Challenge);
  } else {
    ASSERT_TRUE(RunUntil([&] { return Built() > built && GridManager::Inst()->levelReady; }, 10));
    EXPECT_EQ(GameManager::CurrentMode, CurrentModes::Basic);
    EXPECT_EQ(GamePlayScreen::Inst()->levelTxt->text, "LEVEL " + std::to_string(GetParam().level + 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, NextLeadsTo,
                         ::testing::Values(NextCase{3, false}, NextCase{4, true}, NextCase{5, false},
                                           NextCase{20, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(FlowRulesTest, HomeFromALostChallengeKeepsTheChallengeMode) {
  OpenLevel(1, CurrentModes::Challenge, 0);
  Gm().Invoke("Is_LevelFailed", 0.1f);
  ASSERT_TRUE(RunUntil([] { return GameManager::ActivePopup == Popups::LevelFailed; }));
  Run(0.5f);  // the popup has popped in
  ASSERT_TRUE(PressWhenReady("HomeBtn"));
  Frames(2);
  EXPECT_EQ(GameManager::ActiveScreen, Screens::HomeScreen);
  EXPECT_EQ(GameManager::CurrentMode, CurrentModes::Challenge) << "until the play button sets Basic";
}

// However the challenge-complete popup goes, both blockers go with it.
class ChallengeCompleteGoes : public FlowRulesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ChallengeCompleteGoes, LoweringBothBlockers) {
  Win(1, CurrentModes::Challenge);
  ASSERT_EQ(GameManager::ActivePopup, Popups::ChallengeComp);
  Frames(1);
  ASSERT_TRUE(Gm().worldNoClickPanel->activeSelf());
  std::string how = GetParam();
  if (how == "HomeBtn") {
    ASSERT_TRUE(PressWhenReady("HomeBtn"));
  } else {
    // Hidden before its buttons unlock (another popup taking its place would do the same).
    Frames(10);
    ASSERT_TRUE(Gm().noClickPanel->activeSelf());
    Gm().HidePopUp(GameManager::ActivePopUpObj.get());
  }
  Frames(2);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  EXPECT_FALSE(Gm().noClickPanel->activeSelf());
  EXPECT_FALSE(Gm().worldNoClickPanel->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Ways, ChallengeCompleteGoes, ::testing::Values("HomeBtn", "Hidden"));

}  // namespace
