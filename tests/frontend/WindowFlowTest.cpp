// The whole loop a new player goes through, in a real window with SDL mouse
// events: launch, home, play, pull, the level-complete popup's next, level 2.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "../game/flow/GameTestSupport.h"
#include "engine/TextAssets.h"
#include "frontend/DesktopShell.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/GridManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/StickController.h"
#include "game/scene/PlayerInput.h"

namespace {

using namespace game;

// Drives the game through DesktopShell with queued SDL events, so a click takes the same way in as
// a player's.
class WindowFlowTest : public gametest::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    oldRoot = engine::AssetRoot();
    engine::SetAssetRoot(DROVIX_TEST_ASSETS);
    frontend::ShellOptions options;
    options.width = 270;
    options.height = 480;
    options.hidden = true;
    options.vsync = false;
    options.software = true;  // no GPU driver in the test process
    std::string error;
    // The skip returns from SetUp before Boot, and the test body does not run. TearDown still
    // does, so the asset root is put back.
    if (!shell.Open(options, &error)) GTEST_SKIP() << "no display: " << error;
    Boot(true);
  }
  void TearDown() override {
    ServicesFixture::TearDown();
    engine::SetAssetRoot(oldRoot);
  }

  // Runs the game in steps of 0.02 s, so one second is about 50 frames. The condition is checked
  // before each frame and once more at the end, so a change made by the last frame still counts.
  // Returns false if the shell stops or the condition never holds; without a condition, running
  // out the time is success.
  bool Frames(float seconds, const std::function<bool()>& until = nullptr) {
    for (float t = 0; t < seconds; t += 0.02f) {
      if (until && until()) return true;
      if (!shell.Frame(world(), 0.02f)) return false;
    }
    return until ? until() : true;
  }
  // A left click at a game-area point (pixels, origin bottom-left), as SDL delivers it.
  void Click(engine::Vec2 at) {
    frontend::PixelRect a = shell.area();
    // SDL counts y downwards from the top. In an area 480 high that starts at y 0, a point 100
    // above the bottom becomes 380.
    int x = a.x + static_cast<int>(at.x), y = a.y + (a.h - static_cast<int>(at.y));
    // Press and release each get a frame of their own, so the game sees the button held before it
    // is let go.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
      SDL_PushEvent(&e);
      shell.Frame(world(), 0.02f);
    }
  }
  // Waits until the named button can be pressed and clicks it.
  bool ClickButton(std::string_view name, float seconds = 10) {
    std::optional<engine::Vec2> at;
    // The lambda stores the point on each check, so the click uses the position from the frame in
    // which the button became pressable.
    Frames(seconds, [&] { return (at = ButtonPressPoint(world(), FindShown(world(), name))).has_value(); });
    if (!at) return false;
    Click(*at);
    return true;
  }
  // builtBefore must be read before the click that starts the level. The old level may still be
  // ready, and only a higher count tells the new one apart.
  bool WaitForLevel(int builtBefore) {
    return Frames(15, [&] {
      auto* g = GridManager::Inst();
      return g && g->levelsBuilt > builtBefore && g->levelReady;
    });
  }
  // Before a GridManager exists the count is 0, so the first level built already counts as new.
  int Built() {
    auto* g = GridManager::Inst();
    return g ? g->levelsBuilt : 0;
  }
  // Unlike ClickButton this does not wait: a pin with no tap point right now makes it fail at
  // once.
  bool ClickPin(int id) {
    std::optional<engine::Vec2> at = PinTapPoint(world(), id);
    if (!at) return false;
    Click(*at);
    return true;
  }

  frontend::DesktopShell shell;
  std::string oldRoot;
};

TEST_F(WindowFlowTest, FromLaunchThroughLevelOneIntoAPlayableLevelTwo) {
  ASSERT_TRUE(Frames(9, [] { return GameManager::ActiveScreen == Screens::HomeScreen; }));
  int built = Built();
  ASSERT_TRUE(ClickButton("PlayBtn"));
  ASSERT_TRUE(WaitForLevel(built));
  for (int id : SolutionPulls()) {
    Frames(1.0f);
    ASSERT_TRUE(ClickPin(id)) << "pin " << id;
  }
  ASSERT_TRUE(Frames(20, [] { return GameManager::ActivePopup == Popups::LevelComplete; }));
  Frames(0.1f);
  EXPECT_EQ(GeneralDataManager::LevelNumber(), 2);

  built = Built();
  ASSERT_TRUE(ClickButton("NextBtn")) << "the level-complete popup must let the player go on";
  ASSERT_TRUE(WaitForLevel(built));
  Frames(0.1f);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  EXPECT_EQ(GamePlayScreen::Inst()->levelTxt->text, "LEVEL 2");
  // Level 2 answers the mouse: its first pin slides out.
  std::vector<int> pulls = SolutionPulls();
  ASSERT_FALSE(pulls.empty());
  Frames(0.5f);
  ASSERT_TRUE(ClickPin(pulls.front()));
  bool pulled = false;
  // ClickPin has already run two frames, one for the press and one for the release, so the stick's
  // flag can be read straight away.
  for (auto* stick : world().FindObjectsOfType<StickController>())
    if (stick->ID == pulls.front()) pulled = stick->_isStickMove;
  EXPECT_TRUE(pulled);
}

}  // namespace
