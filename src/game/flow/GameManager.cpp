/*
 * Keeps one active screen and one active popup in class-wide state and moves between them.
 * Show_Screen and Show_Popup put the old object away, record the new value and then show or
 * instantiate its object. Level outcomes arrive as calls that notify OnOutcome and open the
 * matching popup, while Update turns the back key into the one step that suits what is on top.
 * Coin showers and restarts are coroutines that spread their work over several frames.
 */
#include "game/flow/GameManager.h"

#include <cstdlib>

#include "engine/Gravity.h"
#include "engine/Random.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundManager.h"
#include "game/flow/CoinAnimController.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/GridManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/popups/ToastController.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace game {

using engine::Node;

// The screen and popup references are only dropped here; the nodes they pointed to are not
// destroyed.
void GameManager::ResetStatics() {
  currentDayPlayedLevelCount = 0;
  stickMovesCount = 0;
  levelCompleteReward = 5;
  challengeLevelInterval = 4;
  ActiveScreen = Screens::HomeScreen;
  ActiveScreenObj = nullptr;
  ActivePopup = Popups::Null;
  ActivePopUpObj = nullptr;
  CurrentMode = CurrentModes::Basic;
  OnOutcome = nullptr;
}

const engine::MethodTable* GameManager::Methods() const {
  static const engine::MethodTable table{
      DROVIX_METHOD(GameManager, Is_Level_Complete),      DROVIX_METHOD(GameManager, Is_Complete_ChallengeLvl),
      DROVIX_METHOD(GameManager, Is_LevelFailed),         DROVIX_METHOD(GameManager, Show_Rate_Popup),
      DROVIX_METHOD(GameManager, Show_DailyReward_PopUp), DROVIX_METHOD(GameManager, All_Ball_In_Basket),
      DROVIX_METHOD(GameManager, SetBackgroundColor),
  };
  return &table;
}

void GameManager::Awake() {
  // SetBackgroundColor advances the index before using it, so with 5 colours a draw of 4 shows
  // colour 0. The start is still random.
  colorIndex = engine::SharedRandom().Range(0, static_cast<int>(bgColor.size()));
  SetBackgroundColor();
  if (Node* home = homeScreen.get()) home->SetActive(false);
  engine::SetWorldGravity({0, -40, 0});
}

void GameManager::SetBackgroundColor() {
  // This also protects the remainder below, which would divide by zero on an empty list.
  if (bgColor.empty()) {
    platform::LogWarning("GAME", "no background colours set; keeping the camera's");
    return;
  }
  colorIndex = (colorIndex + 1) % static_cast<int>(bgColor.size());
  if (auto* cam = mainCam.get()) cam->backgroundColor = bgColor[static_cast<std::size_t>(colorIndex)];
}

void GameManager::Show_Screen(Screens screen) {
  // A request for the screen already active is ignored, which is why Play_Next_Game changes
  // ActiveScreen before asking for a new GameScreen.
  if (screen == ActiveScreen) return;
  if (Node* obj = ActiveScreenObj.get()) {
    // The gameplay screen is instantiated afresh for each showing, so it is destroyed; the launch
    // and home screens are lasting scene nodes and are only hidden.
    if (ActiveScreen == Screens::GameScreen)
      world()->Destroy(obj);
    else
      obj->SetActive(false);
  }
  ActiveScreen = screen;
  switch (screen) {
    case Screens::LaunchScreen:
      ActiveScreenObj = lunchScreen;
      if (Node* n = lunchScreen.get()) n->SetActive(true);
      break;
    case Screens::HomeScreen:
      ActiveScreenObj = homeScreen;
      if (Node* n = homeScreen.get()) n->SetActive(true);
      break;
    case Screens::GameScreen:
      ActiveScreenObj = engine::Instantiate(gamePlay, screenParent.get());
      break;
  }
}

const engine::TemplateRef& GameManager::PopupTemplate(Popups popup) const {
  // Static because the function returns a reference, which must stay valid after the call.
  static const engine::TemplateRef none;
  switch (popup) {
    case Popups::Null: return none;
    case Popups::Setting: return setting;
    case Popups::Exit: return exit;
    case Popups::Shop: return shop;
    case Popups::ChallengeLevel: return challengeLevel;
    case Popups::LevelComplete: return levelComp;
    case Popups::LevelUnBox: return levelCompUnBox;
    case Popups::LevelFailed: return levelFailed;
    case Popups::ChallengeComp: return challengeLvlComp;
    case Popups::MoreGames: return moreGames;
    case Popups::RateUs: return rateUs;
    case Popups::DailyReward: return dailyReward;
  }
  return none;
}

void GameManager::Show_Popup(Popups popup, bool isShow) {
  if (popup == ActivePopup) return;
  // isShow decides only whether the popup already open is removed; the requested one is
  // instantiated either way. HidePopUp resets ActivePopup to Null, so the new value has to be set
  // after it.
  if (Node* open = ActivePopUpObj.get(); open && isShow) HidePopUp(open);
  ActivePopup = popup;
  if (popup == Popups::Null) {
    ActivePopUpObj = nullptr;
    return;
  }
  // The level's outcome is shown: what lies still in it may sleep now.
  if (popup == Popups::LevelComplete || popup == Popups::LevelUnBox || popup == Popups::LevelFailed ||
      popup == Popups::ChallengeComp)
    GamePlayScreen::LetTheLevelRest(true);
  ActivePopUpObj = engine::Instantiate(PopupTemplate(popup), popUpParent.get());
}

void GameManager::HidePopUp(Node* popup) {
  ActivePopup = Popups::Null;
  if (popup) world()->Destroy(popup);
}

bool GameManager::Is_Network_Connected() {
  auto* r = platform::Get().reachability;
  // Without a reachability service the game counts as connected.
  return !r || r->IsReachable();
}

void GameManager::Show_NoClick_Panel(bool show) {
  if (Node* n = noClickPanel.get()) n->SetActive(show);
}

void GameManager::Show_NoClick_World_Panel(bool show) {
  if (Node* n = worldNoClickPanel.get()) n->SetActive(show);
}

void GameManager::Make_Toast(const std::string& text) {
  if (Node* t = ToastRef.get()) {
    auto* tc = t->GetComponent<ToastController>();
    // Repeating the text of the toast still showing is dropped, so quick repeats do not stack up.
    // A different text gets a toast of its own, and ToastRef follows the newest.
    if (tc && tc->messageText && tc->messageText->text == text) return;
  }
  Node* parent = popUpParent ? popUpParent->parent() : nullptr;
  Node* t = engine::Instantiate(toast, parent);
  if (!t) return;
  ToastRef = t;
  if (auto* tc = t->GetComponent<ToastController>(); tc && tc->messageText) tc->messageText->text = text;
}

void GameManager::Show_Rate_Popup() {
  if (GeneralDataManager::UserGiveRating()) return;
  auto& store = *platform::Get().store;
  auto now = platform::Get().clock->Now();
  auto stored = platform::ParseGeneral(platform::ReadString(store, keys::LastRateShowDate, ""));
  if (!stored) {
    // Absent, or a text that no longer parses: start again from yesterday.
    if (store.HasKey(keys::LastRateShowDate))
      platform::LogWarning("GAME", "LastRateShowDate does not parse; rewriting it");
    // Dating it a day back shortens the first wait: the three whole days needed below are reached
    // two days after this call.
    stored = platform::AddSeconds(now, -86400);
    store.SetString(keys::LastRateShowDate, platform::FormatGeneral(*stored));
  }
  ++currentDayPlayedLevelCount;
  // The first call after a reset never asks, since the count is then 1. Calls made offline still
  // raise the count.
  if (!Is_Network_Connected() || currentDayPlayedLevelCount <= 1) return;
  // The absolute value lets a clock set back by three days or more count as well. Storing the
  // present time restarts the wait when the popup is requested.
  if (std::llabs(platform::WholeDaysBetween(*stored, now)) >= 3) {
    store.SetString(keys::LastRateShowDate, platform::FormatGeneral(now));
    Show_Popup(Popups::RateUs, true);
  }
}

void GameManager::Rate_Link_Open() {
  if (auto* opener = platform::Get().urlOpener) opener->Open(GeneralDataManager::androidLink());
  // An offline press leaves the rating flag unset, so Show_Rate_Popup can ask again later.
  if (Is_Network_Connected()) GeneralDataManager::SetUserGiveRating(true);
}

engine::Routine GameManager::Play_Next_Game() {
  if (Node* screen = ActiveScreenObj.get()) world()->Destroy(screen);
  co_await engine::EndOfFrame{};
  // Set directly, without showing the home node, so that Show_Screen does not take GameScreen as
  // already active and return.
  ActiveScreen = Screens::HomeScreen;
  Show_Screen(Screens::GameScreen);
}

engine::Routine GameManager::GenerateCoins(engine::Vec3 pos) {
  // Ends up with 8 to 12 coins: the lowest draw is 8, so the first eight rounds always pass, a
  // draw of 8 can stop the ninth, and no draw exceeds 12. A missing template or component ends the
  // loop sooner.
  std::vector<engine::Ref<CoinAnimController>> coins;
  // A fresh draw before each round: fewer coins are likelier than more.
  for (int i = 0; i < engine::SharedRandom().Range(8, 13); ++i) {
    Node* coin = engine::Instantiate(coinPrefab, canvas.get());
    if (!coin) break;
    auto* anim = coin->GetComponent<CoinAnimController>();
    if (!anim) break;
    anim->SetCanvasPosition(pos);
    coins.emplace_back(anim);
    anim->Move_Anim();
  }
  // Longer than the 0.08 s burst, so the coins have spread out before the first one is launched.
  co_await engine::WaitSeconds{0.25f};
  for (auto& coin : coins) {
    // Launches are 0.1 s apart, so ten coins take about a second. A coin that has gone meanwhile
    // is skipped, though its sound and pause remain.
    if (auto* c = coin.get()) c->StartMoving = true;
    if (auto* sound = SoundManager::Inst()) sound->Play("CoinCollect");
    co_await engine::WaitSeconds{0.1f};
  }
}

void GameManager::Set_Text(engine::Text* text, float padding, float maxWidth) {
  if (!text) return;
  Node* pill = text->node()->parent();
  auto* pillRect = pill ? pill->GetComponent<engine::RectTransform>() : nullptr;
  if (!pillRect) return;
  float preferred = text->preferredWidth();
  // With padding 60 and a maximum of 200, a text 120 wide gets a pill of 180. One 180 wide would
  // need 240, so the pill stops at 200, the text box becomes 200 - (60 - 20) = 160 and best fit
  // sizes the text to it.
  if (preferred + padding <= maxWidth) {
    pillRect->SetWidth(preferred + padding);
    return;
  }
  text->autoSize = false;
  pillRect->SetWidth(maxWidth);
  if (auto* own = text->node()->GetComponent<engine::RectTransform>()) own->SetWidth(maxWidth - (padding - 20));
  text->bestFit = true;
}

void GameManager::Show_DailyReward_PopUp() {
  if (ActiveScreen == Screens::HomeScreen) Show_Popup(Popups::DailyReward, true);
}

void GameManager::Is_Level_Complete() {
  if (OnOutcome) OnOutcome("Is_Level_Complete");
  CancelInvoke();
  // With the starting value of 5, levels 5, 10 and 15 open the unboxing popup and level 7 the
  // plain one. levelCompleteReward is a divisor here and must not be zero.
  if (GeneralDataManager::LevelNumber() % levelCompleteReward == 0)
    Show_Popup(Popups::LevelUnBox, true);
  else
    Show_Popup(Popups::LevelComplete, true);
}

void GameManager::Is_Complete_ChallengeLvl() {
  if (OnOutcome) OnOutcome("Is_Complete_ChallengeLvl");
  Show_Popup(Popups::ChallengeComp, true);
}

void GameManager::Is_LevelFailed() {
  if (OnOutcome) OnOutcome("Is_LevelFailed");
  CancelInvoke();
  Show_Popup(Popups::LevelFailed, true);
}

// Despite its name this only ever opens the failure popup: the first ball that has not entered is
// enough, and when all have entered nothing happens.
void GameManager::All_Ball_In_Basket() {
  auto* grid = GridManager::Inst();
  if (!grid) return;
  for (auto& ball : grid->allBalls)
    if (!ball.IsEnter()) {
      Show_Popup(Popups::LevelFailed, true);
      return;
    }
}

void GameManager::Update() {
  // The checks run from the topmost layer down, and a press is used up by the first that applies.
  // Their order matters: an input blocker swallows the key before the loader, popups or screens
  // see it.
  if (!world()->input().BackKeyDown()) return;
  if (ActiveScreen == Screens::LaunchScreen || ActivePopup == Popups::ChallengeComp) return;
  if (Node* panel = noClickPanel.get(); panel && panel->activeSelf()) return;
  if (Node* loader = adLoader.get(); loader && loader->activeSelf()) {
    // With the advert loader up, the press only hides it and leaves the popup or screen beneath
    // untouched.
    loader->SetActive(false);
    return;
  }
  Node* popups = popUpParent.get();
  if (!popups || popups->childCount() == 0) {
    if (ActiveScreen == Screens::GameScreen) {
      auto* screen = GamePlayScreen::Inst();
      if (!screen || !ActiveScreenObj.alive()) {
        // The challenge announcement was closed after it removed the level:
        // there is no level to leave, so go home rather than stay on nothing.
        Show_Screen(Screens::HomeScreen);
        return;
      }
      Node* cover = screen->levelLoadingScreen.get();
      // While the loading cover is still over the level, the press is ignored instead of leaving a
      // level that is being set up.
      if (!cover || !cover->activeSelf()) Show_Screen(Screens::HomeScreen);
    } else if (ActiveScreen == Screens::HomeScreen) {
      Show_Popup(Popups::Exit, true);
    }
    return;
  }
  // The announcement has already removed the level it came from: closing it
  // would leave nothing on screen, so it runs its course to the challenge.
  if (ActivePopup == Popups::LevelComplete || ActivePopup == Popups::LevelUnBox || ActivePopup == Popups::LevelFailed ||
      ActivePopup == Popups::ChallengeLevel)
    return;
  // Popups not held back above, such as settings, shop or exit, are simply closed.
  HidePopUp(ActivePopUpObj.get());
}

}  // namespace game
