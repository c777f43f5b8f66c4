/*
 * Runs one attempt at a level, from the making of the screen to its teardown. The constructor
 * resets the level-wide static flags and the recorded loss; Start then covers the screen, fills in
 * the title and coin widgets and starts the grid coroutine that builds the level. The hint button
 * leads to Is_Show_Tutorial, either straight after paying coins or through the rewarded ad's
 * callback. Delayed calls are made by method name, on this screen and on the game manager, so
 * OnDestroy cancels both before it destroys the level's objects.
 */
#include "game/play/GamePlayScreen.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/GridManager.h"
#include "game/level/LevelDataManager.h"
#include "game/play/LossReason.h"
#include "game/play/RetryNudge.h"
#include "game/play/TutorialController.h"

namespace game {

using engine::Node;

GamePlayScreen::GamePlayScreen() {
  // Statics outlive the screen: without this reset a retry would begin with the last attempt's
  // outcome, and RetryNudge would take the new level as already decided.
  IsLevelComplete = false;
  IsTutorialShow = false;
  IsOutOfBasket = false;
  IsComplete = false;
  ClearLoss();
}

const engine::MethodTable* GamePlayScreen::Methods() const {
  // Start invokes StartHintAnimation by this name, so the entry and that string must change
  // together.
  static const engine::MethodTable t{DROVIX_METHOD(GamePlayScreen, StartHintAnimation),
                                     DROVIX_METHOD(GamePlayScreen, Get_Ad_Reward),
                                     DROVIX_METHOD(GamePlayScreen, Is_Show_Tutorial)};
  return &t;
}

void GamePlayScreen::LetTheLevelRest(bool rest) {
  if (auto* physics = engine::PhysicsSystem::Get()) physics->raw().setKinematicSleep(rest);
}

void GamePlayScreen::Start() {
  // Sleep is a setting of the physics world, not of this screen, so it may still be on from the
  // last outcome.
  LetTheLevelRest(false);
  auto* gm = GameManager::Inst();
  if (gm) gm->Show_NoClick_Panel(true);
  if (Node* cover = levelLoadingScreen.get()) {
    // The modulo wraps the index (7 with 5 colours picks colour 2), and the empty check keeps it
    // from dividing by zero.
    if (gm && !gm->bgColor.empty())
      if (auto* img = cover->GetComponent<engine::Image>())
        img->color = gm->bgColor[static_cast<std::size_t>(gm->colorIndex) % gm->bgColor.size()];
    cover->SetActive(true);
  }
  bool challenge = GameManager::CurrentMode == CurrentModes::Challenge;
  if (GeneralDataManager::LevelNumber() < 3 || challenge)
    if (Node* b = hintBtn.get()) b->SetActive(false);
  // 200 coins is the price of a hint. It shows up again in the check and the deduction of
  // On_Hint_Btn_Click, so the three must stay equal or the badge would promise something else.
  bool poor = GeneralDataManager::MyCoin() < 200;
  if (Node* badge = poor ? adView.get() : hintCoin.get()) badge->SetActive(true);
  if (Node* other = poor ? hintCoin.get() : adView.get()) other->SetActive(false);
  if (auto* t = levelProgressText.get()) t->text.clear();
  Invoke("StartHintAnimation", 5.0f);
  Show_Coin_Amount();
  if (auto* grid = GridManager::Inst()) grid->StartCoroutine(grid->Create_Grid());
  node()->AddComponent<RetryNudge>()->retryBtn = retryBtn;
  if (gm) gm->Invoke("Show_Rate_Popup", 2.0f);
  if (challenge) {
    // The level's budget becomes the live move counter; GemController's rest check acts only while
    // that counter is 0.
    GameManager::stickMovesCount = LevelDataManager::levelData.ChallengeOption.Value;
    if (Node* n = bonusTitleO.get()) n->SetActive(true);
    if (Node* n = basicTitle.get()) n->SetActive(false);
    if (Node* n = retryBtn.get()) n->SetActive(false);
    if (auto* t = bonusTitle.get()) t->text = "CHALLENGE";
    if (auto* t = movesTxt.get()) t->text = "MOVES " + std::to_string(GameManager::stickMovesCount);
  } else {
    if (Node* n = basicTitle.get()) n->SetActive(true);
    if (Node* n = bonusTitleO.get()) n->SetActive(false);
    if (auto* t = levelTxt.get()) t->text = "LEVEL " + std::to_string(GeneralDataManager::LevelNumber());
  }
}

void GamePlayScreen::On_Home_Btn_Click() {
  if (auto* gm = GameManager::Inst()) gm->Show_Screen(Screens::HomeScreen);
}

void GamePlayScreen::On_Retry_Btn_Click() {
  if (auto* gm = GameManager::Inst()) gm->StartCoroutine(gm->Play_Next_Game());
}

void GamePlayScreen::On_Coin_Add_Click() {
  if (auto* gm = GameManager::Inst()) gm->Show_Popup(Popups::Shop, true);
}

void GamePlayScreen::On_Hint_Btn_Click(engine::Button* btn) {
  // A hint the hand cannot show (a step of fewer than two points) is not sold.
  if (Point.empty() || Point.begin()->second.size() < 2) return;
  // Disabled before either branch, so a second tap cannot pay or ask for an ad again.
  if (btn) btn->interactable = false;
  // The balance is read afresh, as it may have changed since Start chose the badge.
  if (GeneralDataManager::MyCoin() < 200) {
    if (Node* n = adView.get()) n->SetActive(false);
    // The reward can arrive after the player has left the level; the reference then yields null
    // and the callback does nothing.
    engine::Ref<GamePlayScreen> self(this);
    if (auto* ads = AdsManager::Inst())
      ads->RequestAndLoadRewardedAd([self] {
        if (auto* s = self.get()) s->Get_Ad_Reward();
      });
    return;
  }
  GeneralDataManager::AddMyCoin(-200);
  Show_Coin_Amount();
  if (Node* n = hintCoin.get()) n->SetActive(false);
  IsTutorialShow = true;
  Is_Show_Tutorial();
}

void GamePlayScreen::Get_Ad_Reward() {
  IsTutorialShow = true;
  Is_Show_Tutorial();
}

void GamePlayScreen::Is_Show_Tutorial() {
  if (Point.empty()) return;
  auto* gm = GameManager::Inst();
  if (!gm) return;
  // The map is sorted by pin id, so with hints for pins 4 and 7 the hand shows pin 4, moving
  // between the first two points of its path.
  auto& [id, path] = *Point.begin();
  if (path.size() < 2) return;
  Node* hand = engine::Instantiate(handObj, gm->grid.get());
  if (!hand) return;
  if (auto* tc = hand->GetComponent<TutorialController>()) tc->Place(id, path[0], path[1]);
}

void GamePlayScreen::StartHintAnimation() {
  if (auto* a = hintAnimation.get()) a->SetTrigger("Start");
}

void GamePlayScreen::Show_Coin_Amount() {
  auto* t = coinAmount.get();
  if (!t) return;
  t->text = std::to_string(GeneralDataManager::MyCoin());
  if (auto* gm = GameManager::Inst()) gm->Set_Text(t, 145, 310);
}

void GamePlayScreen::Set_Particle_On() {
  if (auto* p = left.get()) p->Play();
  if (auto* p = right.get()) p->Play();
}

void GamePlayScreen::OnDestroy() {
  // When the game is quitting, the rest of the teardown, manager access included, is skipped.
  if (GeneralDataManager::IsQuiting) return;
  CancelInvoke();
  auto* gm = GameManager::Inst();
  if (!gm) return;
  // A delayed Is_LevelFailed still waiting on the manager would otherwise fire during the next
  // screen.
  gm->CancelInvoke();
  std::erase_if(gm->allObjectsGrid, [](const engine::Ref<Node>& r) { return !r.alive(); });
  for (auto& r : gm->allObjectsGrid)
    if (Node* n = r.get()) world()->Destroy(n);
}

}  // namespace game
