// The level-end popups hold their buttons for 1.5 s (plain) or 2 s (gift box,
// challenge) after their first frame: the buttons look locked exactly as long
// as they ignore presses, and a press during the hold does nothing.
#include "FlowTestSupport.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

using namespace game;

namespace {

// Level and mode pick what is played, popup is what its win must open, and unlockSeconds counts
// from that popup's first frame.
struct LockCase {
  const char* name;
  int level;
  CurrentModes mode;
  Popups popup;
  float unlockSeconds;
};

class ButtonLockTest : public gametest::FlowFixture, public ::testing::WithParamInterface<LockCase> {
 protected:
  // Climbs from each button through its parents and keeps it when the walk reaches the open popup
  // and the button is active in the hierarchy. With no popup open nothing can match and the list
  // is empty, which the test rules out before it loops over the result.
  std::vector<engine::Button*> PopupButtons() {
    std::vector<engine::Button*> out;
    engine::Node* popup = GameManager::ActivePopUpObj.get();
    for (auto* b : world().FindObjectsOfType<engine::Button>())
      for (engine::Node* n = b->node(); n; n = n->parent())
        if (n == popup) {
          if (b->node()->activeInHierarchy()) out.push_back(b);
          break;
        }
    return out;
  }
  // A finger on the button's centre, whatever covers it or however it looks.
  void Tap(std::string_view name) {
    engine::Node* n = game::FindShown(world(), name);
    ASSERT_NE(n, nullptr);
    engine::Vec2 at = engine::CanvasToScreen(n->GetComponent<engine::RectTransform>()->CanvasRect().Center());
    world().input().Push(engine::PointerAction::Down, at);
    world().input().Push(engine::PointerAction::Up, at);
  }
};

TEST_P(ButtonLockTest, DimmedUntilTheyTakePressesAndAPressMeanwhileDoesNothing) {
  const LockCase& c = GetParam();
  OpenLevel(c.level, c.mode);
  ASSERT_TRUE(PlayToOutcome());
  ASSERT_EQ(GameManager::ActivePopup, c.popup);
  ASSERT_FALSE(PopupButtons().empty());
  for (auto* b : PopupButtons()) EXPECT_FALSE(b->interactable) << b->node()->name() << " looks pressable at once";
  Frames(1);  // the popup's first frame
  const double opened = world().time().time;
  const int built = Built();

  double litAt = -1;
  bool tapped = false;
  // Runs half a second past the expected unlock, so a late one is still recorded in litAt instead
  // of leaving it at -1.
  while (world().time().time < opened + c.unlockSeconds + 0.5) {
    // One second in falls inside both holds, 1.5 s and 2 s, so the tap lands while the buttons are
    // locked.
    if (!tapped && world().time().time >= opened + 1.0) {
      Tap("NextBtn");
      tapped = true;
    }
    Frames(1);
    const bool blocked = Gm().noClickPanel->activeSelf();
    for (auto* b : PopupButtons())
      ASSERT_EQ(b->interactable, !blocked) << b->node()->name() << " at " << world().time().time - opened << " s";
    if (litAt < 0 && !blocked) litAt = world().time().time;
  }
  // The clock is read once a frame, so the result may be one 0.02 s step off; the extra 0.001
  // absorbs rounding.
  EXPECT_NEAR(litAt - opened, c.unlockSeconds, 0.021) << "lit at its unlock time, not before or after";
  EXPECT_EQ(GameManager::ActivePopup, c.popup) << "the press during the hold did something";
  EXPECT_EQ(Built(), built);

  // Shows that the earlier tap failed because of the hold: the same button, once lit, does build a
  // level.
  ASSERT_TRUE(Press("NextBtn"));
  EXPECT_TRUE(RunUntil([&] { return Built() > built; }, 10)) << "the lit button takes the press";
}

INSTANTIATE_TEST_SUITE_P(
    Popups, ButtonLockTest,
    ::testing::Values(LockCase{"LevelComplete", 2, CurrentModes::Basic, Popups::LevelComplete, 1.5f},
                      LockCase{"GiftBox", 5, CurrentModes::Basic, Popups::LevelUnBox, 2.0f},
                      LockCase{"ChallengeComplete", 0, CurrentModes::Challenge, Popups::ChallengeComp,
                               2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
