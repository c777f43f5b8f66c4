// Fingers and the mouse on a real window that is not 9:16: SDL finger events
// pushed through SDL's own queue (so the renderer's event watch sees them, as
// it sees a real finger) at the centre of every button of the screens, the
// popups and the advert; the game's hit-testing must find that button.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../game/flow/GameTestSupport.h"
#include "engine/Node.h"
#include "engine/TextAssets.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "frontend/DesktopShell.h"
#include "frontend/Renderer.h"
#include "game/flow/GameManager.h"
#include "game/level/GridManager.h"
#include "game/scene/PlayerInput.h"

namespace {

using namespace game;

struct WindowSize {
  int w, h;
};

class WindowTouchTest : public gametest::ServicesFixture, public ::testing::WithParamInterface<WindowSize> {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    oldRoot = engine::AssetRoot();
    engine::SetAssetRoot(DROVIX_TEST_ASSETS);
    ads.SetPlayerPresent(true);  // adverts wait for their close control
    frontend::ShellOptions options;
    options.width = GetParam().w;
    options.height = GetParam().h;
    options.hidden = true;
    options.vsync = false;
    options.software = true;
    std::string error;
    if (!shell.Open(options, &error)) GTEST_SKIP() << "no display: " << error;
    Boot(false, false);
    // Straight to the home screen, as the launch screen's end does.
    GameManager::ActiveScreen = Screens::LaunchScreen;
    GameManager::Inst()->Show_Screen(Screens::HomeScreen);
    Frames(0.2f);
  }
  void TearDown() override {
    ServicesFixture::TearDown();
    engine::SetAssetRoot(oldRoot);
  }

  bool Frames(float seconds, const std::function<bool()>& until = nullptr) {
    for (float t = 0; t < seconds; t += 0.05f) {
      if (until && until()) return true;
      shell.Frame(world(), 0.05f);
    }
    return until ? until() : true;
  }

  // A game-area point (origin bottom-left) in window pixels (origin top-left).
  SDL_FPoint WindowPixel(engine::Vec2 at) {
    frontend::PixelRect a = shell.area();
    return {static_cast<float>(a.x) + at.x, static_cast<float>(a.y + a.h) - at.y};
  }
  void Push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // A finger as SDL reports one: fractions of the window's drawable size.
  void Finger(Uint32 type, SDL_FPoint px) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(shell.renderer()->target(), &ow, &oh);
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 3;
    e.tfinger.x = px.x / static_cast<float>(ow);
    e.tfinger.y = px.y / static_cast<float>(oh);
    e.tfinger.pressure = 1;
    Push(e);
  }
  // The mouse as SDL reports it: window points.
  void Mouse(Uint32 type, SDL_FPoint px) {
    int ow = 0, oh = 0, pw = 0, ph = 0;
    SDL_GetRendererOutputSize(shell.renderer()->target(), &ow, &oh);
    SDL_Window* window = SDL_RenderGetWindow(shell.renderer()->target());
    SDL_GetWindowSize(window, &pw, &ph);
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(px.x * static_cast<float>(pw) / static_cast<float>(ow));
    e.button.y = static_cast<int>(px.y * static_cast<float>(ph) / static_cast<float>(oh));
    Push(e);
  }

  // Presses at the button's centre (finger, then mouse) and lets go in the
  // window's corner, away from it, so nothing is clicked. Each press must reach
  // the button, at the point drawn under it.
  void PressAtCentre(engine::Node* button, const std::string& where) {
    auto* rt = button->GetComponent<engine::RectTransform>();
    const engine::Vec2 centre = engine::CanvasToScreen(rt->CanvasRect().Center());
    for (bool finger : {true, false}) {
      SCOPED_TRACE(where + " " + button->name() + (finger ? " (finger)" : " (mouse)"));
      const SDL_FPoint px = WindowPixel(centre);
      finger ? Finger(SDL_FINGERDOWN, px) : Mouse(SDL_MOUSEBUTTONDOWN, px);
      shell.Frame(world(), 0.02f);
      const frontend::PressRecord& press = shell.lastPress();
      // Mouse points are whole numbers: within a point of the centre.
      const float slack = finger ? 1.0f : 2.0f;
      EXPECT_NEAR(press.at.x, centre.x, slack);
      EXPECT_NEAR(press.at.y, centre.y, slack);
      bool within = false;
      for (engine::Node* n = press.node.get(); n; n = n->parent()) within = within || n == button;
      EXPECT_TRUE(within) << "the press hit " << (press.path.empty() ? "nothing" : press.path);
      finger ? Finger(SDL_FINGERUP, {0, 0}) : Mouse(SDL_MOUSEBUTTONUP, {0, 0});
      shell.Frame(world(), 0.02f);
    }
  }

  // Every button of `root` that a finger at its centre can press, by name.
  std::vector<engine::Node*> PressableButtons(engine::Node* root) {
    std::vector<engine::Node*> out;
    for (auto* b : world().FindObjectsOfType<engine::Button>()) {
      engine::Node* n = b->node();
      bool under = false;
      for (engine::Node* p = n; p; p = p->parent()) under = under || p == root;
      if (under && ButtonPressPoint(world(), n)) out.push_back(n);
    }
    return out;
  }

  // Waits until every named button of root can be pressed, then presses each
  // pressable button of root at its centre.
  void PressAll(engine::Node* root, const std::string& where, const std::vector<std::string>& names) {
    ASSERT_NE(root, nullptr) << where;
    std::set<std::string> shown;
    Frames(4, [&] {
      shown.clear();
      for (engine::Node* n : PressableButtons(root)) shown.insert(n->name());
      for (const auto& name : names)
        if (!shown.count(name)) return false;
      return true;
    });
    for (const auto& name : names) EXPECT_TRUE(shown.count(name)) << where << ": " << name << " cannot be pressed";
    for (engine::Node* n : PressableButtons(root)) PressAtCentre(n, where);
  }

  frontend::DesktopShell shell;
  std::string oldRoot;
};

struct Shown {
  const char* where;
  Screens screen;
  Popups popup;  // Null: the screen itself
  std::vector<std::string> buttons;
};

TEST_P(WindowTouchTest, EveryButtonTakesAPressAtItsCentre) {
  const std::vector<Shown> table = {
      {"home", Screens::HomeScreen, Popups::Null, {"PlayBtn", "SettingBtn", "MoreGamesBtn", "ShopBtn"}},
      {"settings", Screens::HomeScreen, Popups::Setting, {"RateBtn", "ShareBtn", "ContactBtn", "PrivacyBtn", "CloseBtn"}},
      {"shop", Screens::HomeScreen, Popups::Shop, {"WatchAdBtn", "CloseBtn"}},
      {"rate", Screens::HomeScreen, Popups::RateUs, {"RateNowBtn"}},
      {"exit", Screens::HomeScreen, Popups::Exit, {"YesBtn", "NoBtn"}},
      {"daily reward", Screens::HomeScreen, Popups::DailyReward, {"ClaimBtn"}},
      {"level", Screens::GameScreen, Popups::Null, {"HomeBtn", "RetryBtn", "AddCoinsBtn"}},
      {"level complete", Screens::GameScreen, Popups::LevelComplete, {"NextBtn", "HomeBtn"}},
      {"gift box", Screens::GameScreen, Popups::LevelUnBox, {"UnboxBtn", "NextBtn", "HomeBtn"}},
      {"failed", Screens::GameScreen, Popups::LevelFailed, {"FreeRewardBtn", "RetryBtn", "HomeBtn"}},
      {"challenge complete", Screens::GameScreen, Popups::ChallengeComp, {"NextBtn", "HomeBtn"}},
  };
  auto* gm = GameManager::Inst();
  ASSERT_NE(gm, nullptr);
  for (const Shown& row : table) {
    if (GameManager::ActivePopUpObj) gm->HidePopUp(GameManager::ActivePopUpObj.get());
    gm->Show_Screen(row.screen);
    if (row.screen == Screens::GameScreen) {
      ASSERT_TRUE(Frames(15, [] { return GridManager::Inst() && GridManager::Inst()->levelReady; })) << row.where;
    }
    Frames(0.2f);
    if (row.popup != Popups::Null) gm->Show_Popup(row.popup, true);
    Frames(0.1f);
    engine::Node* root = row.popup == Popups::Null ? GameManager::ActiveScreenObj.get() : GameManager::ActivePopUpObj.get();
    PressAll(root, row.where, row.buttons);
    if (HasFatalFailure()) return;
  }
}

TEST_P(WindowTouchTest, AFingerClosesTheAdvert) {
  auto* gm = GameManager::Inst();
  gm->Show_Popup(Popups::Shop, true);
  Frames(1);
  // The shop's advert, asked for by a tap.
  engine::Node* watch = FindShown(world(), "WatchAdBtn");
  ASSERT_TRUE(watch && ButtonPressPoint(world(), watch));
  const SDL_FPoint at = WindowPixel(*ButtonPressPoint(world(), watch));
  Finger(SDL_FINGERDOWN, at);
  Finger(SDL_FINGERUP, at);
  engine::Node* close = nullptr;
  ASSERT_TRUE(Frames(40, [&] {
    close = FindShown(world(), "AdCloseBtn");
    return close && ButtonPressPoint(world(), close);
  })) << "no advert with a close control came";
  engine::Node* advert = FindShown(world(), "AdFullScreen");
  ASSERT_NE(advert, nullptr);
  PressAll(advert, "advert", {"AdCloseBtn"});
  const SDL_FPoint x = WindowPixel(*ButtonPressPoint(world(), close));
  Finger(SDL_FINGERDOWN, x);
  Finger(SDL_FINGERUP, x);
  EXPECT_TRUE(Frames(2, [&] { return FindShown(world(), "AdFullScreen") == nullptr; })) << "the advert stayed up";
}

// A tall phone-like window (bars above and below) and a wide one (bars beside).
INSTANTIATE_TEST_SUITE_P(Shapes, WindowTouchTest, ::testing::Values(WindowSize{390, 844}, WindowSize{960, 540}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
