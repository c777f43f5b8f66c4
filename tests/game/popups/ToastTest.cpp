/*
 * Follows a toast from Make_Toast through sliding in, holding and fading out to its removal, and
 * checks repeated texts and line wrapping. Steps in time are built from the scene's own phase
 * lengths plus small margins, so they follow when those constants change. ToastRef leads to the
 * current toast and is no longer alive once that toast has gone.
 */
#include <gtest/gtest.h>

#include "PopupTestSupport.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/popups/ToastController.h"
#include "game/scene/UtilityPopups.h"

using namespace game;
using engine::Node;

namespace {

using ToastTest = popuptest::PopupFixture;

struct Look {
  float alpha;  // of the message
  float y;      // canvas units above the bottom
};

// The toast must be alive and have both components; nothing is checked here.
Look LookOf(Node* toast) {
  auto* tc = toast->GetComponent<ToastController>();
  return {tc->messageText->color.a, toast->GetComponent<engine::RectTransform>()->anchoredPosition.y};
}

TEST_F(ToastTest, SlidesInHoldsFadesOutAndGoes) {
  gm->Make_Toast("Check Network Connection!");
  // Kept as a Ref because alive() is still asked after the node has been destroyed.
  engine::Ref<Node> toast = gm->ToastRef;
  ASSERT_TRUE(toast.alive());
  Look start = LookOf(toast.get());
  EXPECT_FLOAT_EQ(start.alpha, 0) << "it fades in rather than flashing on";

  Run(scene::kToastIn + 0.1f);
  Look shown = LookOf(toast.get());
  EXPECT_FLOAT_EQ(shown.alpha, 1);
  EXPECT_GT(shown.y, start.y) << "it slides up into place";

  // Ends 0.1 s before the hold does: kToastIn + 0.1 + kToastHold - 0.2. The next step makes up
  // that 0.1 s and goes on to the middle of the fade.
  Run(scene::kToastHold - 0.2f);
  EXPECT_FLOAT_EQ(LookOf(toast.get()).alpha, 1) << "held";
  EXPECT_FLOAT_EQ(LookOf(toast.get()).y, shown.y);

  Run(0.1f + scene::kToastOut / 2);
  float fading = LookOf(toast.get()).alpha;
  EXPECT_GT(fading, 0);
  EXPECT_LT(fading, 1);

  Run(scene::kToastOut / 2 + 0.1f);
  EXPECT_FALSE(toast.alive()) << "the animation's end removes it";
  EXPECT_FALSE(gm->ToastRef.alive());
}

TEST_F(ToastTest, TheSameTextIsNotRepeatedWhileItShows) {
  gm->Make_Toast("200 Coins Earned!");
  Run(1);
  gm->Make_Toast("200 Coins Earned!");
  EXPECT_EQ(world().FindObjectsOfType<ToastController>().size(), 1u);
  // One second has already passed, so this ends a second after the first toast's time is up.
  Run(scene::kToastIn + scene::kToastHold + scene::kToastOut);
  EXPECT_TRUE(world().FindObjectsOfType<ToastController>().empty());
  gm->Make_Toast("200 Coins Earned!");
  EXPECT_EQ(world().FindObjectsOfType<ToastController>().size(), 1u) << "once gone, it can show again";
}

}  // namespace

namespace {

TEST_F(ToastTest, ALongMessageWrapsOntoTwoLinesInsteadOfShrinking) {
  struct Case {
    const char* text;
    bool wraps;
  };
  for (const Case& c : {Case{"200 Coins Earned!", false}, Case{"Looks like you're not connected to the internet!", true}}) {
    SCOPED_TRACE(c.text);
    Run(3);
    gm->Make_Toast(c.text);
    Frames(1);
    Node* toast = gm->ToastRef.get();
    ASSERT_NE(toast, nullptr);
    engine::Text* text = toast->GetComponent<ToastController>()->messageText.get();
    float height = toast->GetComponent<engine::RectTransform>()->Size().y;
    EXPECT_EQ(text->bestFit, !c.wraps) << "short messages fit one line";
    EXPECT_EQ(text->autoSize, !c.wraps) << "long ones are wrapped by their box";
    // The two height ranges, 90 to 120 and 150 to 200, do not overlap, so one line cannot pass for
    // two.
    EXPECT_GT(height, c.wraps ? 150.0f : 90.0f);
    EXPECT_LT(height, c.wraps ? 200.0f : 120.0f);
  }
}

}  // namespace
