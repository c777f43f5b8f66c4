/*
 * Drives the game manager on a booted runtime and checks which screen, popup or toast is current
 * after each call or press of the back key. Screens and popups are read through the manager's
 * static state (ActiveScreen, ActivePopup and the references to their objects), so a test that
 * opens several popups in turn often hides one before going on. Time passes only through Frames,
 * at 0.02 s each, and Run. Calendar time comes from the fixture's fake clock, which the rate popup
 * tests move by hand.
 */
#include "GameTestSupport.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/GridManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/popups/ToastController.h"

using namespace game;
using engine::Node;

namespace {

class GameManagerTest : public gametest::ServicesFixture {
 protected:
  // Leaves every test on a home screen that was really opened, with no popup. If the manager is
  // not found, the fatal assertion keeps the test body from running on a null gm.
  void SetUp() override {
    ServicesFixture::SetUp();
    Boot();
    gm = GameManager::Inst();
    ASSERT_NE(gm, nullptr);
    gm->Show_Screen(Screens::HomeScreen);  // ActiveScreen starts as HomeScreen: nothing shown yet
    // A request for the active screen is ignored, so the detour through the launch screen is what
    // turns the next request for home into a real change.
    gm->Show_Screen(Screens::LaunchScreen);
    gm->Show_Screen(Screens::HomeScreen);
    Frames(1);
  }
  // The key press is only queued on the input; the frame after it gives the manager the chance to
  // answer.
  void Back() {
    world().input().PressBack();
    Frames(1);
  }
  // Read after a frame has run since the last popup change, so that destroyed popups have left the
  // parent.
  int PopupObjects() { return gm->popUpParent->childCount(); }
  GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, AskingForTheActiveScreenOrPopupAgainChangesNothing) {
  Node* home = GameManager::ActiveScreenObj.get();
  gm->Show_Screen(Screens::HomeScreen);
  EXPECT_EQ(GameManager::ActiveScreenObj.get(), home);
  gm->Show_Popup(Popups::Setting, true);
  // The reference can be asked whether its node is still alive, which tells a kept popup from one
  // that was destroyed and built again.
  engine::Ref<Node> first = GameManager::ActivePopUpObj;
  gm->Show_Popup(Popups::Setting, true);
  Frames(1);
  EXPECT_TRUE(first.alive());
  EXPECT_EQ(PopupObjects(), 1);
}

TEST_F(GameManagerTest, AnotherPopupDestroysTheOpenOne) {
  gm->Show_Popup(Popups::Setting, true);
  engine::Ref<Node> first = GameManager::ActivePopUpObj;
  gm->Show_Popup(Popups::Shop, true);
  Frames(1);
  EXPECT_FALSE(first.alive());
  EXPECT_EQ(GameManager::ActivePopup, Popups::Shop);
  EXPECT_EQ(PopupObjects(), 1);
}

// The challenge announcement has already removed its level: the back key lets it run.
TEST_F(GameManagerTest, EveryPopupValueOpensAndTheBackKeyAnswersIt) {
  struct Case {
    Popups popup;
    // False means that the popup must survive the back key.
    bool backCloses;
  };
  for (Case c : {Case{Popups::Setting, true}, Case{Popups::Exit, true}, Case{Popups::Shop, true},
                 Case{Popups::ChallengeLevel, false}, Case{Popups::LevelComplete, false}, Case{Popups::LevelUnBox, false},
                 Case{Popups::LevelFailed, false}, Case{Popups::ChallengeComp, false}, Case{Popups::MoreGames, true},
                 Case{Popups::RateUs, true}, Case{Popups::DailyReward, true}}) {
    gm->Show_Popup(c.popup, true);
    Frames(1);
    ASSERT_TRUE(GameManager::ActivePopUpObj.alive()) << PopupName(c.popup);
    Back();
    EXPECT_EQ(GameManager::ActivePopUpObj.alive(), !c.backCloses) << PopupName(c.popup);
    // Popups that ignore the back key are hidden by hand, so that each case ends with an empty
    // parent and the next starts without an open popup.
    if (GameManager::ActivePopUpObj.alive()) gm->HidePopUp(GameManager::ActivePopUpObj.get());
    Frames(1);
    EXPECT_EQ(PopupObjects(), 0) << PopupName(c.popup);
  }
}

// The same key does both: with no popup it opens the quit question, and with that popup in front
// it closes it.
TEST_F(GameManagerTest, BackOnHomeOpensQuitThenClosesIt) {
  Back();
  EXPECT_EQ(GameManager::ActivePopup, Popups::Exit);
  Back();
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  EXPECT_EQ(PopupObjects(), 0);
}

// The loader serves as a probe. Back hides it on the level-end popups, so a loader that stays
// active shows that the key was ignored. It is switched on once and must last through all three
// situations.
TEST_F(GameManagerTest, BackIsIgnoredOnLaunchBehindTheBlockerAndOnChallengeComplete) {
  gm->adLoader->SetActive(true);
  gm->Show_NoClick_Panel(true);
  Back();
  EXPECT_TRUE(gm->adLoader->activeSelf()) << "the blocker stops the back key, loader included";
  // The blocker goes off first, so that the next press is stopped by the challenge popup and not
  // by the blocker.
  gm->Show_NoClick_Panel(false);
  gm->Show_Popup(Popups::ChallengeComp, true);
  Back();
  EXPECT_TRUE(gm->adLoader->activeSelf());
  EXPECT_EQ(GameManager::ActivePopup, Popups::ChallengeComp);
  gm->HidePopUp(GameManager::ActivePopUpObj.get());
  gm->Show_Screen(Screens::LaunchScreen);
  Back();
  EXPECT_TRUE(gm->adLoader->activeSelf());
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
}

// The first press finds the loader on and hides it. The second finds it off and still must not
// close the popup, since the player has to leave through its buttons.
TEST_F(GameManagerTest, BackOnLevelEndPopupsOnlyHidesTheLoader) {
  for (Popups p : {Popups::LevelComplete, Popups::LevelUnBox, Popups::LevelFailed}) {
    gm->Show_Popup(p, true);
    gm->adLoader->SetActive(true);
    Back();
    EXPECT_FALSE(gm->adLoader->activeSelf());
    EXPECT_EQ(GameManager::ActivePopup, p);
    Back();
    EXPECT_EQ(GameManager::ActivePopup, p);
  }
}

TEST_F(GameManagerTest, BackInALevelWaitsForTheCoverThenGoesHome) {
  gm->Show_Screen(Screens::GameScreen);
  Frames(1);  // the screen starts: its cover shows while the level is built
  // Kept from before the press, to prove later that going home destroyed this very screen and did
  // not just change ActiveScreen.
  engine::Ref<Node> screen = GameManager::ActiveScreenObj;
  ASSERT_TRUE(GamePlayScreen::Inst()->levelLoadingScreen->activeSelf());
  Back();
  EXPECT_EQ(GameManager::ActiveScreen, Screens::GameScreen);
  // Time for the build to end and the cover to go; the same key that was ignored a moment ago then
  // leaves the level.
  Run(1.0f);  // built
  ASSERT_FALSE(GamePlayScreen::Inst()->levelLoadingScreen->activeSelf());
  Back();
  EXPECT_EQ(GameManager::ActiveScreen, Screens::HomeScreen);
  EXPECT_FALSE(screen.alive());
}

TEST_F(GameManagerTest, BackWithNoLevelObjectGoesHome) {
  // The challenge announcement removes the level before it closes; back then must not strand the player.
  gm->Show_Screen(Screens::GameScreen);
  Run(1.0f);
  // The node is destroyed directly and not through Show_Screen, so the manager is never told that
  // the screen has gone.
  world().Destroy(GameManager::ActiveScreenObj.get());
  Frames(1);
  Back();
  EXPECT_EQ(GameManager::ActiveScreen, Screens::HomeScreen);
}

// Multiples of five open the gift box popup: 5, 10 and 15 do, while 4 and 6 on either side of 5 do
// not. A failure due in 0.5 s is pending each time, and running 1 s goes past its moment.
TEST_F(GameManagerTest, LevelOutcomesOpenTheirPopupsAndCancelPendingCalls) {
  struct Case {
    int level;
    Popups expected;
  };
  for (Case c : {Case{1, Popups::LevelComplete}, Case{4, Popups::LevelComplete}, Case{5, Popups::LevelUnBox},
                 Case{6, Popups::LevelComplete}, Case{10, Popups::LevelUnBox}, Case{15, Popups::LevelUnBox}}) {
    GeneralDataManager::SetLevelNumber(c.level);
    gm->Invoke("Is_LevelFailed", 0.5f);
    gm->Is_Level_Complete();
    EXPECT_EQ(GameManager::ActivePopup, c.expected) << c.level;
    Run(1.0f);
    EXPECT_EQ(GameManager::ActivePopup, c.expected) << "the failure was cancelled";
    // Without this, level 4 would pass on the popup left by level 1, because asking for the active
    // popup again does nothing.
    gm->HidePopUp(GameManager::ActivePopUpObj.get());
  }
  // A pending win outlasts the challenge outcome, but a failure removes it, so a lost level cannot
  // turn into a win half a second later.
  gm->Invoke("Is_Level_Complete", 0.5f);
  gm->Is_Complete_ChallengeLvl();  // cancels nothing
  EXPECT_TRUE(gm->IsInvoking("Is_Level_Complete"));
  gm->Is_LevelFailed();
  EXPECT_EQ(GameManager::ActivePopup, Popups::LevelFailed);
  EXPECT_FALSE(gm->IsInvoking("Is_Level_Complete"));
}

// Index 2 is the last of three colours, so the next step goes to 0. With a single colour each step
// wraps to the same entry, and the index must never leave the list.
TEST_F(GameManagerTest, BackgroundColourAdvancesAndWraps) {
  gm->bgColor = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  gm->colorIndex = 2;
  gm->SetBackgroundColor();
  EXPECT_EQ(gm->colorIndex, 0);
  EXPECT_EQ(gm->mainCam->backgroundColor, gm->bgColor[0]);
  gm->bgColor = {{0.5f, 0.5f, 0.5f, 1}};
  gm->colorIndex = 0;
  gm->SetBackgroundColor();
  gm->SetBackgroundColor();
  EXPECT_EQ(gm->mainCam->backgroundColor, gm->bgColor[0]);
}

TEST_F(GameManagerTest, RatePopupFollowsItsDateRule) {
  gm->Show_Rate_Popup();  // first check of the run: stores yesterday, never shows
  EXPECT_EQ(platform::ReadString(*store, keys::LastRateShowDate, ""), "2026-03-09 09:30:00");
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  gm->Show_Rate_Popup();  // second check, one day after the stored date
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  // The stored date is 9 March and the clock now reads 12 March. The offline check must not use up
  // this wait, since the online check straight after it still has to open the popup.
  clock.AdvanceSeconds(2 * 86400);  // three days after the stored date
  reach.Set(false);
  gm->Show_Rate_Popup();
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null) << "no popup without network";
  reach.Set(true);
  gm->Show_Rate_Popup();
  EXPECT_EQ(GameManager::ActivePopup, Popups::RateUs);
  EXPECT_EQ(platform::ReadString(*store, keys::LastRateShowDate, ""), "2026-03-12 09:30:00");
  gm->HidePopUp(GameManager::ActivePopUpObj.get());
  GeneralDataManager::SetUserGiveRating(true);
  // Ten more days put the clock at 22 March, far beyond the wait, so only the rating can hold the
  // popup back.
  clock.AdvanceSeconds(10 * 86400);
  gm->Show_Rate_Popup();
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null) << "a player who rated is not asked again";
}

// A date that cannot be parsed is logged under its key and replaced by yesterday, as on a first
// check. The next check is then one day after it, which is too early to ask.
TEST_F(GameManagerTest, UnreadableRateDateCountsAsAbsent) {
  store->SetString(keys::LastRateShowDate, "12/03/2026 9:30 AM");  // another region's format
  gm->Show_Rate_Popup();
  EXPECT_EQ(platform::ReadString(*store, keys::LastRateShowDate, ""), "2026-03-09 09:30:00");
  EXPECT_TRUE(Logged("LastRateShowDate"));
  gm->Show_Rate_Popup();
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
}

// The page is opened both times, hence two entries, but only the online call marks the player as
// having rated.
TEST_F(GameManagerTest, RateLinkOpensTheStorePageAndRemembersOnlyOnline) {
  reach.Set(false);
  gm->Rate_Link_Open();
  EXPECT_FALSE(GeneralDataManager::UserGiveRating());
  reach.Set(true);
  gm->Rate_Link_Open();
  EXPECT_TRUE(GeneralDataManager::UserGiveRating());
  EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://play.example/drovix", "https://play.example/drovix"}));
}

TEST_F(GameManagerTest, ToastIsNotRepeatedWhileTheSameTextShows) {
  gm->Make_Toast("Ad Not Available!");
  engine::Ref<Node> first = gm->ToastRef;
  gm->Make_Toast("Ad Not Available!");
  EXPECT_EQ(gm->ToastRef, first);
  // A different text gets its own toast and ToastRef moves on to it, so the older one is followed
  // through its own reference.
  gm->Make_Toast("Check Network Connection!");
  EXPECT_NE(gm->ToastRef, first);
  EXPECT_TRUE(first.alive()) << "the older toast stays";
  EXPECT_EQ(first->parent(), gm->popUpParent->parent()) << "toasts are not popups";
  Run(2.5f);  // the toast's animation ends it
  EXPECT_FALSE(first.alive());
  EXPECT_FALSE(gm->ToastRef.alive());
}

// The pill is the text width plus 145, at most 310. The short text fits. The long one hits the
// limit, so its label gets 310 - (145 - 20) = 185 and shrinks its text by best fit instead of
// growing with it.
TEST_F(GameManagerTest, CoinLabelPillFitsItsText) {
  gm->Show_Screen(Screens::GameScreen);
  Frames(1);
  engine::Text* label = GamePlayScreen::Inst()->coinAmount.get();
  auto* pill = label->node()->parent()->GetComponent<engine::RectTransform>();
  label->text = "250";
  gm->Set_Text(label, 145, 310);
  EXPECT_FLOAT_EQ(pill->Size().x, label->preferredWidth() + 145);
  EXPECT_FALSE(label->bestFit);
  label->text = "123456789";
  gm->Set_Text(label, 145, 310);
  EXPECT_FLOAT_EQ(pill->Size().x, 310);
  EXPECT_FLOAT_EQ(label->node()->GetComponent<engine::RectTransform>()->Size().x, 310 - (145 - 20));
  EXPECT_TRUE(label->bestFit);
  EXPECT_FALSE(label->autoSize);
}

// Asking for the gameplay screen while it is active would do nothing, so the restart has to
// replace the object while ActiveScreen ends at the same value.
TEST_F(GameManagerTest, RestartReplacesTheGameplayScreen) {
  gm->Show_Screen(Screens::GameScreen);
  Run(1.0f);
  engine::Ref<Node> old = GameManager::ActiveScreenObj;
  gm->StartCoroutine(gm->Play_Next_Game());
  Frames(1);
  EXPECT_FALSE(old.alive());
  EXPECT_TRUE(GameManager::ActiveScreenObj.alive());
  EXPECT_EQ(GameManager::ActiveScreen, Screens::GameScreen);
}

TEST_F(GameManagerTest, RegistrationFollowsTheOwnCreationStepRule) {
  // The game manager declares its own creation step, so it is found by search each time.
  EXPECT_FALSE(GameManager::IsRegistered(gm));
  EXPECT_EQ(GameManager::Inst(), gm);
  auto* grid = GridManager::Inst();
  EXPECT_TRUE(GridManager::IsRegistered(grid));
  // A second instance must not take over the registration, or callers of Inst would switch to
  // another grid in the middle of a level.
  auto* second = world().CreateNode("SecondGrid")->AddComponent<GridManager>();
  EXPECT_FALSE(GridManager::IsRegistered(second)) << "the first live instance stays registered";
  EXPECT_EQ(GridManager::Inst(), grid);
}

TEST_F(GameManagerTest, TheDailyRewardOpensOnlyOnTheHomeScreen) {
  gm->Show_DailyReward_PopUp();
  EXPECT_EQ(GameManager::ActivePopup, Popups::DailyReward);
  gm->HidePopUp(GameManager::ActivePopUpObj.get());
  // The popup is hidden before the change of screen, so the Null below shows that the second
  // request was refused.
  gm->Show_Screen(Screens::GameScreen);
  gm->Show_DailyReward_PopUp();
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
}

}  // namespace
