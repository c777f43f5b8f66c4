/*
 * Builds the game's scene in code and fills in the references that tie it together.
 * RegisterTemplates makes the pieces, screens and popups available by key, while BuildMainScene
 * creates the nodes that stay in the scene and hands GameManager pointers to them. Pieces and
 * popups appear there only as keys, so the two functions must agree on the names in SceneKeys.h.
 * The scene is wired inside one creation scope, which lets a component be added well before its
 * fields are set.
 */
#include "game/scene/MainScene.h"

#include "engine/Camera.h"
#include "engine/Visual.h"
#include "engine/physics/Physics.h"
#include "game/ads/AdsManager.h"
#include "game/ads/SecondaryAdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/flow/DoNotDestroyThis.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/SaveWatch.h"
#include "game/flow/StartScreens.h"
#include "game/level/GridManager.h"
#include "game/level/LevelDataManager.h"
#include "game/level/Spawner.h"
#include "game/play/Hazards.h"
#include "game/scene/AdScreens.h"
#include "game/scene/LevelPieces.h"
#include "game/scene/MoreGamesPopup.h"
#include "game/notify/NotificationManager.h"
#include "game/promo/MoreGameAdManager.h"
#include "game/scene/SceneKeys.h"
#include "game/scene/FlowPopups.h"
#include "game/scene/ScreenLayout.h"
#include "game/scene/Screens.h"
#include "game/scene/UiKit.h"
#include "game/scene/UtilityPopups.h"

namespace game::scene {

using engine::Node;
using engine::World;

// Seven opaque RGBA colours. BuildMainScene copies them into gm->bgColor, so a colour added here
// reaches the levels without another edit.
std::vector<engine::Color> BackgroundColors() {
  return {{0.20f, 0.42f, 0.70f, 1}, {0.42f, 0.30f, 0.62f, 1}, {0.16f, 0.52f, 0.50f, 1},
          {0.70f, 0.36f, 0.38f, 1}, {0.28f, 0.50f, 0.30f, 1}, {0.56f, 0.42f, 0.24f, 1},
          {0.22f, 0.28f, 0.45f, 1}};
}

// RegisterScreens also registers the flow popups, which is why they have no call of their own
// here.
void RegisterTemplates() {
  RegisterLevelPieces();
  RegisterScreens();
  RegisterSettingPopup();
  RegisterSmallPopups();
  RegisterShopPopup();
  RegisterToast();
  RegisterMoreGamesPopup();
  RegisterTipCard();
}

namespace {

// Leaves a node that is never drawn as built: its position is the payload, and the hidden shape
// only gives it something to show if made visible.
Node* Marker(World& w, const char* name, engine::Vec3 at) {
  Node* n = w.CreateNode(name);
  n->SetPosition(at);
  auto* s = n->AddComponent<engine::ShapeRenderer>();
  s->style = engine::ShapeStyle::Marker;
  s->visible = false;
  return n;
}

// Gives the grid one parent node per kind of piece, all under its own node, plus the template keys
// those pieces are loaded by.
void BuildLevelRoot(World& w, GridManager& grid) {
  Node* root = grid.node();
  grid.thisTrans = root;
  auto child = [&](const char* name) { return engine::Ref<Node>(w.CreateNode(name, root)); };
  grid.borderParent = child("Borders");
  grid.spikeParent = child("Spikes");
  grid.stickParent = child("Sticks");
  grid.basketParent = child("Baskets");
  grid.bombsParent = child("Bombs");
  grid.ballParent = child("Balls");
  grid.hand = {kHand};
  grid.pinHandle = {kPinHandle};
  grid.pinExtend = {kPin};
  grid.bombObj = {kBomb};
  grid.border1 = {kWallJoint};
  grid.border2 = {kWallPiece};
  grid.spike = {kSpikeBlock};
  grid.basketObj = {kBasket};
  // Index i holds the key "Level/Gem" followed by i, so the order here decides which gem an index
  // means.
  grid.gems = {{kGems[0]}, {kGems[1]}, {kGems[2]}};
}

// The boxes are centred 7 units outside the play area: the floor at y -19 against kPlayBottom -12,
// the sides at x -15 and 15 against -8 and 8. There is no box above.
void BuildCatcher(World& w) {
  // Below and beside the play area: whatever falls onto it leaves the level.
  Node* n = w.CreateNode("OutOfBounds");
  auto* mesh = n->AddComponent<engine::MeshCollider>();
  using engine::physics::BoxChildDef;
  mesh->parts = {BoxChildDef{{40, 1, 5}, {0, -19, 0}, {}}, BoxChildDef{{1, 40, 5}, {-15, 0, 0}, {}},
                 BoxChildDef{{1, 40, 5}, {15, 0, 0}, {}}};
  n->AddComponent<CheckColliderEnter>();
}

Node* WorldBlocker(World& w) {
  // In front of pins (z 0) and handles (z -1), so it takes every press on the level.
  Node* n = w.CreateNode("WorldNoClickPanel");
  n->SetPosition({0, 0, -3});
  auto* box = n->AddComponent<engine::BoxCollider>();
  box->size = {200, 200, 0.1f};
  // A trigger, so balls are not pushed by a box that exists only to take presses.
  box->isTrigger = true;
  box->pickOnly = true;
  return n;
}

}  // namespace

// With openLaunchScreen false the launch screen is still built, but it stays inactive because no
// ATT_Controller is added to open it.
void BuildMainScene(World& w, bool openLaunchScreen) {
  // Creation steps wait until EndCreationScope. GameManager is added early yet gets its canvas,
  // screens and popup keys much further down; without the scope its first step could run with
  // those fields unset.
  w.BeginCreationScope();

  Node* camNode = w.CreateNode("Main Camera");
  // Frames the level in the canvas strip between the HUD and the bottom row.
  camNode->SetPosition({0, layout::kCameraY, -10});
  auto* cam = camNode->AddComponent<engine::Camera>();
  cam->orthographicSize = layout::kCameraHalfHeight;

  Node* managers = w.CreateNode("Managers");
  managers->AddComponent<DoNotDestroyThis>();
  auto* gm = managers->AddComponent<GameManager>();
  managers->AddComponent<GeneralDataManager>();
  managers->AddComponent<LevelDataManager>();
  managers->AddComponent<GenerateBall>();
  managers->AddComponent<GenerateStick>();
  managers->AddComponent<AdsManager>();
  managers->AddComponent<SecondaryAdsManager>();
  managers->AddComponent<MoreGameAdManager>();
  managers->AddComponent<NotificationManager>();
  managers->AddComponent<SaveWatch>();
  Node* sound = w.CreateNode("SoundManager", managers);
  sound->AddComponent<SoundManager>();

  Node* level = w.CreateNode("Level");
  auto* grid = level->AddComponent<GridManager>();
  BuildLevelRoot(w, *grid);
  gm->grid = level;  // hint hands live in the level root's frame
  // The two markers span 16 by 22 world units, from (-8, 10) to (8, -12).
  gm->topLeft = Marker(w, "TopLeft", {kPlayLeft, kPlayTop, 0});
  gm->bottomRight = Marker(w, "BottomRight", {kPlayRight, kPlayBottom, 0});
  BuildCatcher(w);
  // Starts inactive so pins can be tapped; gm keeps the pointer to switch it on.
  Node* blocker = WorldBlocker(w);
  blocker->SetActive(false);
  gm->worldNoClickPanel = blocker;

  Node* canvas = w.CreateNode("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::RectTransform>()->Stretch();
  gm->canvas = canvas;
  // Siblings created later lie over earlier ones, so the order is part of the design: screens,
  // then popups, then the ad loader, then the click blocker. Creating PopUps before the home
  // screen would put popups behind it.
  gm->screenParent = ui::Fill(canvas, "Screens");
  gm->lunchScreen = BuildLaunchScreen(canvas);
  gm->homeScreen = BuildHomeScreen(canvas);
  gm->popUpParent = ui::Fill(canvas, "PopUps");
  gm->adLoader = BuildAdLoader(canvas);
  Node* noClick = ui::Fill(canvas, "NoClickPanel");
  // Fully transparent, yet the image still takes presses, so the panel blocks the canvas without
  // dimming it.
  ui::AddImage(noClick, {0, 0, 0, 0});
  noClick->SetActive(false);
  gm->noClickPanel = noClick;

  BuildAdOverlay(w);  // over every other canvas

  gm->mainCam = cam;
  gm->gamePlay = {kGamePlay};
  // Builds the key the same way the popup's registration does: Popups::MoreGames gives
  // "Popups/MoreGames". A popup registered under another spelling would not be found.
  auto popup = [](Popups p) { return engine::TemplateRef{std::string(kPopupPrefix) + std::string(PopupName(p))}; };
  gm->setting = popup(Popups::Setting);
  gm->exit = popup(Popups::Exit);
  gm->shop = popup(Popups::Shop);
  gm->challengeLevel = popup(Popups::ChallengeLevel);
  gm->levelComp = popup(Popups::LevelComplete);
  gm->levelCompUnBox = popup(Popups::LevelUnBox);
  gm->levelFailed = popup(Popups::LevelFailed);
  gm->challengeLvlComp = popup(Popups::ChallengeComp);
  gm->moreGames = popup(Popups::MoreGames);
  gm->rateUs = popup(Popups::RateUs);
  gm->dailyReward = popup(Popups::DailyReward);
  gm->toast = {kToast};
  gm->bombExplosion = {kBombExplosion};
  gm->ballExp = {kBallBurst};
  gm->bgColor = BackgroundColors();
  gm->coinPrefab = {kCoin};
  // Coins fly through a point above the middle of the screen on their way to a counter.
  gm->coinMiddlePos = ui::Rect(canvas, "CoinMiddlePos", {0.5f, 0.5f}, {0.5f, 0.5f}, {260, 420}, {10, 10});

  // The first-scene controller opens the launch screen on its first frame.
  if (openLaunchScreen) managers->AddComponent<ATT_Controller>();
  // Must stay last, after the optional ATT_Controller, so that it too starts with the whole scene
  // in place.
  w.EndCreationScope();
}

}  // namespace game::scene
