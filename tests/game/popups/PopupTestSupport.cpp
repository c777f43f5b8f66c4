/*
 * Boots the real game scene for the popup tests and gives them ways to open popups, find widgets
 * and press them through queued pointer events. SetUp fills in settings and platform services
 * before booting, then leaves the home screen active. Find, and Click through it, search from
 * whichever popup is open at that moment, so a popup has to be opened first.
 */
#include "PopupTestSupport.h"

#include "engine/TextAssets.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/level/GridManager.h"
#include "game/play/GamePlayScreen.h"

namespace popuptest {

using engine::Node;

void PopupFixture::SetUp() {
  ServicesFixture::SetUp();
  // The asset root is global to the engine, so the old value is kept for TearDown to put back.
  oldRoot_ = engine::AssetRoot();
  engine::SetAssetRoot(DROVIX_TEST_ASSETS);
  settings.Set("iosLink", "https://apps.example/drovix");
  settings.Set("supportEmailAndroid", "android-help@drovix.example");
  settings.Set("supportEmailOther", "help@drovix.example");
  settings.Set("privacyUrlAndroid", "https://drovix.example/privacy/android");
  settings.Set("privacyUrlOther", "https://drovix.example/privacy");
  platform::Get().share = &share;
  platform::Get().quit = [this] { ++quits; };
  Boot();
  gm = game::GameManager::Inst();
  ASSERT_NE(gm, nullptr);
  // The active screen starts as home although nothing is shown.
  gm->Show_Screen(game::Screens::LaunchScreen);
  gm->Show_Screen(game::Screens::HomeScreen);
  Frames(20);  // the clips load
}

void PopupFixture::TearDown() {
  ServicesFixture::TearDown();
  engine::SetAssetRoot(oldRoot_);
}

void PopupFixture::Open(game::Popups popup) {
  gm->Show_Popup(popup, true);
  Run(0.5f);
  ASSERT_NE(Popup(), nullptr) << game::PopupName(popup);
}

Node* PopupFixture::Popup() {
  Node* n = game::GameManager::ActivePopUpObj.get();
  // A popup being closed can still be reachable while its destruction is pending; it counts as
  // gone.
  return n && !n->destroyPending() ? n : nullptr;
}

namespace {
// Depth first, parent before children, so the first of several equal names in tree order wins.
Node* FindIn(Node* n, const std::string& name) {
  if (n->name() == name) return n;
  for (Node* c : n->children())
    if (Node* found = FindIn(c, name)) return found;
  return nullptr;
}
}  // namespace

Node* PopupFixture::Find(const std::string& name, Node* root) {
  if (!root) root = Popup();
  Node* found = root ? FindIn(root, name) : nullptr;
  // EXPECT does not stop the test, so callers still have to handle a null result.
  EXPECT_NE(found, nullptr) << "no node named " << name;
  return found;
}

void PopupFixture::ClickCanvas(engine::Vec2 canvasPoint) {
  engine::Vec2 p = engine::CanvasToScreen(canvasPoint);
  world().input().Push(engine::PointerAction::Down, p);
  world().input().Push(engine::PointerAction::Up, p);
  Frames(1);
}

void PopupFixture::Click(const std::string& name) {
  Node* n = Find(name);
  // ASSERT leaves only this helper; the calling test carries on.
  ASSERT_NE(n, nullptr);
  auto* rect = n->GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr) << name;
  ClickCanvas(rect->CanvasRect().Center());
}

bool PopupFixture::RunUntil(const std::function<bool()>& pred, float maxSeconds) {
  // The condition is tested before each frame, so one that already holds costs none. Time is
  // counted in frames, not by the wall clock.
  for (float t = 0; t < maxSeconds; t += engine::kHeadlessFrameTime) {
    if (pred()) return true;
    Frames(1);
  }
  return pred();
}

void PopupFixture::EnterLevel() {
  gm->Show_Screen(game::Screens::GameScreen);
  bool built = RunUntil([this] {
    auto* grid = game::GridManager::Inst();
    Node* blocker = gm->noClickPanel.get();
    return grid && grid->levelReady && blocker && !blocker->activeSelf();
  }, 5);
  ASSERT_TRUE(built) << "level 1 was not built";
}

int PopupFixture::ClickSounds() {
  auto* sound = game::SoundManager::Inst();
  if (!sound) return 0;
  int n = 0;
  // Clicks made earlier count too while their sound lasts, so an exact count needs a silent start.
  for (Node* c : sound->node()->children())
    if (c->name() == "sound_Click") ++n;
  return n;
}

}  // namespace popuptest
