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

Look LookOf(Node* toast) {
  auto* tc = toast->GetComponent<ToastController>();
  return {tc->messageText->color.a, toast->GetComponent<engine::RectTransform>()->anchoredPosition.y};
}

TEST_F(ToastTest, SlidesInHoldsFadesOutAndGoes) {
  gm->Make_Toast("Check Network Connection!");
  engine::Ref<Node> toast = gm->ToastRef;
  ASSERT_TRUE(toast.alive());
  Look start = LookOf(toast.get());
  EXPECT_FLOAT_EQ(start.alpha, 0) << "it fades in rather than flashing on";

  Run(scene::kToastIn + 0.1f);
  Look shown = LookOf(toast.get());
  EXPECT_FLOAT_EQ(shown.alpha, 1);
  EXPECT_GT(shown.y, start.y) << "it slides up into place";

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
  Run(scene::kToastIn + scene::kToastHold + scene::kToastOut);
  EXPECT_TRUE(world().FindObjectsOfType<ToastController>().empty());
  gm->Make_Toast("200 Coins Earned!");
  EXPECT_EQ(world().FindObjectsOfType<ToastController>().size(), 1u) << "once gone, it can show again";
}

}  // namespace
