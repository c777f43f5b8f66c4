#include <gtest/gtest.h>

#include "PopupTestSupport.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"

using namespace game;

namespace {

using SmallPopupsTest = popuptest::PopupFixture;

TEST_F(SmallPopupsTest, RateNowOpensTheStorePageAndStaysOpen) {
  Open(Popups::RateUs);
  Click("RateNowBtn");
  Frames(1);
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://play.example/drovix"});
  EXPECT_TRUE(GeneralDataManager::UserGiveRating());
  EXPECT_EQ(GameManager::ActivePopup, Popups::RateUs);
  EXPECT_NE(Popup(), nullptr);
  Click("CloseBtn");
  Frames(1);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  EXPECT_EQ(Popup(), nullptr);
}

TEST_F(SmallPopupsTest, YesOnTheQuitPopupQuitsTheApp) {
  world().input().PressBack();  // the way a player opens it: back on the home screen
  Run(0.5f);
  ASSERT_EQ(GameManager::ActivePopup, Popups::Exit);
  ASSERT_FALSE(GeneralDataManager::IsQuiting);
  Click("YesBtn");
  EXPECT_TRUE(GeneralDataManager::IsQuiting);
  EXPECT_TRUE(world().quitRequested()) << "the frame loop stops";
  EXPECT_EQ(quits, 1) << "the platform closes the app";
}

TEST_F(SmallPopupsTest, NoAndCloseLeaveTheQuitPopupAndStay) {
  for (const char* button : {"NoBtn", "CloseBtn"}) {
    SCOPED_TRACE(button);
    Open(Popups::Exit);
    Click(button);
    Frames(1);
    EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_FALSE(GeneralDataManager::IsQuiting);
    EXPECT_FALSE(world().quitRequested());
    EXPECT_EQ(quits, 0);
  }
}

// Every popup of this set closes on its backdrop, with the click sound, and
// not on its card or on a control that does something else.
TEST_F(SmallPopupsTest, BackdropClickClosesAndClicksInsideDoNot) {
  struct Case {
    Popups popup;
    const char* control;  // a control that must not close it (the shop's advert button would open an advert)
  };
  for (const Case& c : {Case{Popups::Setting, "VibrationSwitch"}, Case{Popups::RateUs, "RateNowBtn"},
                        Case{Popups::Exit, "Panel"}, Case{Popups::Shop, "Panel"}}) {
    SCOPED_TRACE(PopupName(c.popup));
    Run(3);  // sounds and toasts of the case before have ended
    Open(c.popup);
    Click(c.control);
    Click("Panel");
    Frames(1);
    EXPECT_EQ(GameManager::ActivePopup, c.popup);
    ASSERT_NE(Popup(), nullptr);

    Run(1);  // the control's click sound has ended
    ASSERT_EQ(ClickSounds(), 0);
    ClickCanvas({540, 120});  // the dimmed backdrop below the card
    EXPECT_EQ(ClickSounds(), 1);
    Frames(1);
    EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
    EXPECT_EQ(Popup(), nullptr);
  }
}

}  // namespace
