/*
 * Builds the gameplay, launch and home screens. Gameplay is registered as a template and created
 * by key, while the launch and home screens are built straight into the canvas by the scene. Each
 * builder creates the nodes, adds the screen's component and stores the widgets it will update in
 * that component's fields. Presses travel the other way: a button's callback checks a Ref to the
 * component and calls its handler.
 */
#include "game/scene/Screens.h"

#include "engine/Templates.h"
#include "engine/Visual.h"
#include "engine/ui/Animator.h"
#include "game/flow/GameManager.h"
#include "game/flow/StartScreens.h"
#include "game/play/FirstTips.h"
#include "game/play/DecorRate.h"
#include "game/play/GamePlayScreen.h"
#include "game/scene/FlowPopups.h"
#include "game/scene/SceneKeys.h"
#include "game/scene/ScreenLayout.h"
#include "game/scene/UiKit.h"

namespace game::scene {

using engine::Node;
using engine::Vec2;
using engine::World;
namespace pal = ui::palette;

namespace {

// One burst of 70 pieces from below the level's middle, at depth -5 so it passes in front of the
// pieces.
engine::ParticleSystem* Confetti(World& w, Node* parent, const char* name, float x) {
  Node* n = w.CreateNode(name, parent);
  // Particles live in world units; the screen's nodes keep identity transforms.
  n->SetLocalPosition({x, -9, -5});
  auto* p = n->AddComponent<engine::ParticleSystem>();
  p->colors = {{1, 0.35f, 0.4f, 1}, {1, 0.85f, 0.2f, 1}, {0.35f, 0.8f, 1, 1}, {0.5f, 1, 0.5f, 1}};
  p->burstCount = 70;
  p->speedMin = 10;
  p->speedMax = 22;
  // The sign of x aims the burst inward: the left emitter at -7 fires at 70 degrees, leaning
  // right, and the right one at 7 fires at 110, leaning left.
  p->directionDegrees = x < 0 ? 70.0f : 110.0f;
  p->spreadDegrees = 40;
  // At the top speed of 22 along 70 degrees a piece climbs about 12 units in 1.15 s, so even the
  // shortest life of 1.2 s lasts to the peak. Changing speed, gravity or life alone can make
  // pieces vanish on the way up.
  p->gravity = -18;
  p->lifeMin = 1.2f;
  p->lifeMax = 2.0f;
  p->duration = 0.2f;
  return p;
}

// Creation order matters here, since later children are drawn over earlier ones: HUD first, then
// the confetti, the loading cover and the tips.
Node* GamePlay(World& w, Node* parent) {
  Node* root = ui::Fill(parent, "GamePlayScreen");
  auto* screen = root->AddComponent<GamePlayScreen>();
  screen->handObj = {kHand};
  engine::Ref<GamePlayScreen> self(screen);

  // The HUD band above the level frame (the camera leaves it free): a row of
  // buttons and the coin counter, then the title. Nothing here may reach the
  // frame, which starts layout::kHudBand canvas units below the top.
  constexpr float kRowY = -82, kRowH = 108, kTitleY = -232;
  // The row spans 28 to 136 units below the top and the title 177 to 287, both inside the 322 of
  // kHudBand. Across, HOME covers 25 to 225 and RETRY 240 to 450.
  ui::MakeButton(root, "HomeBtn", "HOME", pal::kBlue, {0, 1}, {125, kRowY}, {200, kRowH}, [self] {
    if (self) self->On_Home_Btn_Click();
  }, 44);
  Node* retry = ui::MakeButton(root, "RetryBtn", "RETRY", pal::kAccent, {0, 1}, {345, kRowY}, {210, kRowH}, [self] {
    if (self) self->On_Retry_Btn_Click();
  }, 44)->node();
  screen->retryBtn = retry;
  // Placed 156 in from the right edge to clear the "+" button, whose left side is at 134.
  screen->coinAmount = ui::CoinPill(root, "CoinPill", {1, 1}, {-156, kRowY});
  ui::MakeButton(root, "AddCoinsBtn", "+", pal::kGreen, {1, 1}, {-84, kRowY}, {100, 100}, [self] {
    if (self) self->On_Coin_Add_Click();
  }, 64);

  // The normal and challenge titles share one position, so only one of these two containers should
  // be active at a time. The challenge one starts hidden.
  Node* basic = ui::Fill(root, "BasicTitle");
  screen->basicTitle = basic;
  screen->levelTxt = ui::Label(basic, "LevelTxt", "LEVEL 1", 80, pal::kWhite, {0.5f, 1}, {0, kTitleY}, {700, 110});
  Node* bonus = ui::Fill(root, "BonusTitle");
  screen->bonusTitleO = bonus;
  screen->bonusTitle = ui::Label(bonus, "BonusTitleTxt", "CHALLENGE", 80, pal::kGold, {0.5f, 1}, {0, kTitleY}, {700, 110});
  // The moves take the retry button's place (a challenge has no retry), on a
  // dark pill so they read on every background colour.
  Node* moves = ui::Rect(bonus, "MovesPill", {0, 1}, {0, 1}, {362, kRowY}, {236, 96});
  // Drawn at 244 to 480 across, overlapping RETRY's 240 to 450, so the two cannot be shown
  // together.
  ui::AddImage(moves, pal::kPill, 48, false);
  screen->movesTxt = ui::Label(moves, "MovesTxt", "MOVES 0", 48, pal::kWhite, {0.5f, 0.5f}, {0, 0}, {204, 80});
  screen->movesTxt->bestFit = true;
  bonus->SetActive(false);

  // Hint button with its price and advert badges and an attention pulse, in
  // the bottom row: above the banner band, below the frame.
  auto* hint = ui::MakeButton(root, "HintBtn", "HINT", pal::kGreen, {1, 0}, {-layout::kHintInset, layout::kBottomRowY},
                              layout::kHintSize, nullptr, 52);
  engine::Ref<engine::Button> hintRef(hint);
  // Added after the button exists because the handler is passed the button itself, which a
  // callback given to MakeButton could not yet name.
  hint->AddListener([self, hintRef] {
    if (self) self->On_Hint_Btn_Click(hintRef.get());
  });
  screen->hintBtn = hint->node();
  Node* price = ui::Rect(hint->node(), "HintCoin", {1, 1}, {1, 1}, {-46, -14}, {120, 56});
  ui::AddImage(price, pal::kGold, 30, false);
  ui::Label(price, "Price", "200", 36, pal::kInk, {0.5f, 0.5f}, {0, 0}, {96, 50});
  screen->hintCoin = price;
  // Same anchor, offset and size as the price badge, so when both are active this one covers it.
  // The screen holds both nodes to choose between them.
  Node* ad = ui::Rect(hint->node(), "AdView", {1, 1}, {1, 1}, {-46, -14}, {120, 56});
  ui::AddImage(ad, pal::kRed, 30, false);
  ui::Label(ad, "Ad", "AD", 36, pal::kWhite, {0.5f, 0.5f}, {0, 0}, {96, 50});
  screen->adView = ad;
  auto* pulse = hint->node()->AddComponent<engine::Animator>();
  // A raw pointer is enough here: the animator that owns the clip sits on this same node and does
  // not outlive it.
  Node* hintNode = hint->node();
  pulse->AddClip({"Pulse", 1.2f, true, [hintNode](float t) {
                    // One full sine per 1.2 s clip, so the loop has no jump: scale 1.08 at 0.3 s,
                    // 1 at 0.6 s and 0.92 at 0.9 s. The layout asserts use the same kHintPulse, so
                    // a larger pulse that would touch the banner or the level fails to compile.
                    float s = 1.0f + layout::kHintPulse * std::sin(t * 6.2831853f / 1.2f);
                    hintNode->SetLocalScale({s, s, 1});
                  }, {}, kDecorPosesPerSecond});
  // No default clip is set, so the button rests until "Start" is triggered.
  pulse->BindTrigger("Start", "Pulse");
  screen->hintAnimation = pulse;

  // Under the basket, in the bottom row beside the hint button: the basket
  // places it (BasketController::Set_My_Pos) within these bounds.
  screen->levelProgressText = ui::Label(root, "LevelProgressText", "", 64, pal::kWhite, {0.5f, 0},
                                        {0, layout::kBottomRowY}, layout::kProgressBox);
  screen->progressRowY = layout::kBottomRowY;
  // On the 1080-wide canvas the label's centre may move from 170 to about 633. The upper bound is
  // measured from the hint button at its widest, so the pulse does not reach the text.
  screen->progressMinX = layout::kProgressMinX;
  screen->progressMaxX = layout::kProgressMaxX;

  screen->left = Confetti(w, root, "CelebrationLeft", -7);
  screen->right = Confetti(w, root, "CelebrationRight", 7);

  Node* cover = ui::Fill(root, "LevelLoadingScreen");
  // Opaque, so while active it hides the HUD and the level behind it.
  ui::AddImage(cover, {0.2f, 0.3f, 0.5f, 1});
  ui::Label(cover, "LoadingTxt", "Loading...", 64, pal::kWhite, {0.5f, 0.5f}, {0, 0}, {600, 100});
  cover->SetActive(false);
  screen->levelLoadingScreen = cover;
  // Last, so its cards lie over everything else on the screen.
  root->AddComponent<FirstTips>()->tipCard = {kTipCard};
  return root;
}

}  // namespace

// The launch and home screens have no key, as they are never created from a template here.
void RegisterScreens() {
  auto& t = engine::Templates();
  t.Register(kGamePlay, GamePlay);
  RegisterFlowPopups();
}

// Returned inactive, so whoever opens it must activate it.
Node* BuildLaunchScreen(Node* parent) {
  Node* root = ui::Fill(parent, "LaunchScreen");
  ui::AddImage(root, {0.16f, 0.18f, 0.36f, 1});
  ui::Label(root, "Title", "DROVIX", 170, pal::kGold, {0.5f, 0.5f}, {0, 260}, {900, 220});
  ui::Label(root, "Tagline", "Think before you pull!", 60, pal::kWhite, {0.5f, 0.5f}, {0, 90}, {900, 100}, false);
  Node* bar = ui::Rect(root, "Progress", {0.5f, 0}, {0.5f, 0}, {0, 300}, {700, 44});
  auto* slider = bar->AddComponent<engine::Slider>();
  slider->fillColor = pal::kAccent;
  auto* launch = root->AddComponent<LaunchScreen>();
  // The component drives the bar through this pointer; the slider is not filled here.
  launch->splashScreenProgresserSlider = slider;
  root->SetActive(false);
  return root;
}

// Has no backdrop image of its own, unlike the launch screen, so what the camera shows stays
// visible behind it. The root is returned active.
Node* BuildHomeScreen(Node* parent) {
  Node* root = ui::Fill(parent, "HomeScreen");
  auto* home = root->AddComponent<HomeScreen>();
  engine::Ref<HomeScreen> self(home);
  ui::Label(root, "Title", "DROVIX", 170, pal::kWhite, {0.5f, 1}, {0, -420}, {900, 220});
  ui::Label(root, "Tagline", "Pull the pins. Fill the basket.", 52, pal::kWhite, {0.5f, 1}, {0, -560}, {900, 90},
            false);
  home->coinTxt = ui::CoinPill(root, "CoinPill", {1, 1}, {-40, -110});
  ui::MakeButton(root, "PlayBtn", "PLAY", pal::kGreen, {0.5f, 0.5f}, {0, -120}, {520, 200}, [self] {
    if (self) self->On_Play_Btn_Click();
  }, 96);
  // Measured from the canvas centre, the bottom row runs SETTINGS -420 to -100, MORE -40 to 200
  // and SHOP 230 to 430. The widths differ, so resizing one button means checking the gap to the
  // next.
  ui::MakeButton(root, "SettingBtn", "SETTINGS", pal::kBlue, {0.5f, 0}, {-260, 260}, {320, 130}, [self] {
    if (self) self->On_Setting_Btn();
  }, 44);
  ui::MakeButton(root, "MoreGamesBtn", "MORE", pal::kAccent, {0.5f, 0}, {80, 260}, {240, 130}, [self] {
    if (self) self->On_MoreGame_Ad_Btn_Click();
  }, 44);
  ui::MakeButton(root, "ShopBtn", "SHOP", pal::kGold, {0.5f, 0}, {330, 260}, {200, 130}, [self] {
    if (self) self->On_Coin_Btn_Click();
  }, 44);
  return root;
}

}  // namespace game::scene
