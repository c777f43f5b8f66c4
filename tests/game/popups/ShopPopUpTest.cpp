/*
 * Checks that a watched advert pays 200 coins, that the shop and the screen behind it both show
 * the new balance, and that the shop blocks the pins during play. Adverts are simulated and need
 * game time, so the tests click WatchAdBtn, run 8 s and only then compare stored coins, texts and
 * toasts. The expected sums start from a balance of 100.
 */
#include <gtest/gtest.h>

#include "PopupTestSupport.h"
#include "engine/Camera.h"
#include "game/ads/AdsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/StartScreens.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/StickController.h"
#include "game/popups/ShopPopUp.h"
#include "game/popups/ToastController.h"

using namespace game;
using engine::Node;

namespace {

class ShopPopUpTest : public popuptest::PopupFixture {
 protected:
  std::string ShopBalance() {
    auto* shop = Popup() ? Popup()->GetComponent<ShopPopUp>() : nullptr;
    return shop && shop->myTotalCoin ? shop->myTotalCoin->text : "";
  }
  // The gameplay screen has its own counter; with any other screen active the home screen's text
  // is read.
  std::string ScreenBalance() {
    if (GameManager::ActiveScreen == Screens::GameScreen) return GamePlayScreen::Inst()->coinAmount->text;
    return HomeScreen::Inst()->coinTxt->text;
  }
  std::vector<std::string> Toasts() {
    std::vector<std::string> out;
    for (auto* t : world().FindObjectsOfType<ToastController>())
      if (!t->node()->destroyPending() && t->messageText) out.push_back(t->messageText->text);
    return out;
  }
  // Some point of a pin that a press reaches.
  bool APinCanBePressed() {
    // Tries 41 points along each pin's local y axis, from -0.5 to 0.5 in steps of 0.025, and asks
    // the input which node a press there would reach. One hit is enough, so a partly covered pin
    // still counts.
    for (auto* pin : world().FindObjectsOfType<StickController>())
      for (int i = -20; i <= 20; ++i) {
        engine::Vec3 p = pin->node()->TransformPoint({0, 0.025f * static_cast<float>(i), 0});
        engine::Vec3 s = gm->mainCam->WorldToScreenPoint(p);
        if (world().input().Pick({s.x, s.y}) == pin->node()) return true;
      }
    return false;
  }
};

TEST_F(ShopPopUpTest, AnAdvertWatchedPays200AndUpdatesBothCounters) {
  for (Screens screen : {Screens::HomeScreen, Screens::GameScreen}) {
    SCOPED_TRACE(static_cast<int>(screen));
    // The first pass ends with 300 coins; resetting makes 100 + 200 = 300 hold for both screens.
    GeneralDataManager::SetMyCoin(100);
    if (screen == Screens::GameScreen) EnterLevel();
    ASSERT_EQ(GameManager::ActiveScreen, screen);
    Open(Popups::Shop);
    EXPECT_EQ(ShopBalance(), "100");

    Click("WatchAdBtn");
    Run(8.0f);  // the advert runs to its end and its reward arrives
    EXPECT_EQ(GeneralDataManager::MyCoin(), 300);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"200 Coins Earned!"});
    EXPECT_EQ(ShopBalance(), "300");
    EXPECT_EQ(ScreenBalance(), "300");
    EXPECT_EQ(GameManager::ActivePopup, Popups::Shop) << "the shop stays open for another advert";
    gm->HidePopUp(Popup());
    // Lets this pass's toast go, or the next pass would find it in its list.
    Run(3);
  }
}

TEST_F(ShopPopUpTest, ARefusedAdvertPaysNothing) {
  using platform::ads::Format;
  using platform::ads::Network;
  ads.NextRewarded(platform::ads::SimulatedAds::RewardedNext::Refused);
  // Earlier loads may already be counted, so the test compares against this number and expects
  // exactly one more.
  int requestsBefore = ads.Loads(Network::Primary, Format::Rewarded);
  Open(Popups::Shop);
  Click("WatchAdBtn");
  Run(8.0f);
  EXPECT_EQ(GeneralDataManager::MyCoin(), 100);
  EXPECT_EQ(ShopBalance(), "100");
  EXPECT_EQ(ScreenBalance(), "100");
  // Other toasts may appear; only the one announcing a reward is ruled out.
  for (const std::string& t : Toasts()) EXPECT_NE(t, "200 Coins Earned!");
  EXPECT_EQ(ads.Loads(Network::Primary, Format::Rewarded), requestsBefore + 1);
}

TEST_F(ShopPopUpTest, TwoRewardsInARowShowOneToast) {
  Open(Popups::Shop);
  Click("WatchAdBtn");
  Run(8.0f);
  Click("WatchAdBtn");
  Run(8.0f);
  // 100 + 200 + 200: both adverts pay, although only one toast is showing.
  EXPECT_EQ(GeneralDataManager::MyCoin(), 500);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"200 Coins Earned!"});
  EXPECT_EQ(ShopBalance(), "500");
}

TEST_F(ShopPopUpTest, AnAdvertEarnedAfterTheShopClosedIsStillPaid) {
  Open(Popups::Shop);
  Click("WatchAdBtn");
  gm->HidePopUp(Popup());  // the shop goes while the advert runs
  Run(8.0f);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(GeneralDataManager::MyCoin(), 300);
  // With no shop left to update, the reward still has to reach the home screen's counter.
  EXPECT_EQ(ScreenBalance(), "300");
}

TEST_F(ShopPopUpTest, OnTheGameplayScreenItBlocksThePinsUntilClosed) {
  EnterLevel();
  Node* blocker = gm->worldNoClickPanel.get();
  ASSERT_NE(blocker, nullptr);
  ASSERT_FALSE(blocker->activeSelf());
  // Fixes the starting point: if no pin could be reached now, the final check would say nothing
  // about the blocker.
  ASSERT_TRUE(APinCanBePressed());
  Open(Popups::Shop);
  EXPECT_TRUE(blocker->activeSelf());
  Click("CloseBtn");
  Frames(1);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_FALSE(blocker->activeSelf());
  EXPECT_TRUE(APinCanBePressed());
}

TEST_F(ShopPopUpTest, OnTheHomeScreenItLeavesTheSceneBlockerAlone) {
  Node* blocker = gm->worldNoClickPanel.get();
  Open(Popups::Shop);
  // The same popup turns this blocker on during play; the active screen makes the difference.
  EXPECT_FALSE(blocker->activeSelf());
  Click("CloseBtn");
  Frames(1);
  EXPECT_FALSE(blocker->activeSelf());
}

}  // namespace
