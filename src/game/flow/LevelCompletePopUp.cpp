/*
 * Runs the popup of a won basic level from payout to departure. Awake locks the buttons, Start
 * pays the reward and moves LevelNumber on, and a timed Non_ClickPanel unlocks the buttons.
 * FillGiftBox and ContinueAfterLevel, which the unboxing popup uses too, count from the number
 * already moved on, so they must run after Start. Adverts answer later through callbacks that hold
 * a Ref and do nothing if the popup is gone. leaving_ lets one way out win.
 */
#include "game/flow/LevelCompletePopUp.h"

#include "engine/World.h"
#include "game/ads/AdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/flow/ButtonLock.h"
#include "game/flow/CoinAnimController.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/LevelRestart.h"
#include "game/flow/LevelReward.h"
#include "game/flow/RewardReveal.h"
#include "game/flow/StartScreens.h"

namespace game {

const engine::MethodTable* LevelCompletePopUp::Methods() const {
  static const engine::MethodTable t{DROVIX_METHOD(LevelCompletePopUp, Non_ClickPanel)};
  return &t;
}

void LevelCompletePopUp::Awake() {
  LockButtons(node(), true);  // until Non_ClickPanel
  if (auto* ads = AdsManager::Inst()) ads->RequestAndLoadInterstitialAd(false);
  auto* gm = GameManager::Inst();
  if (gm) {
    // The reward of the challenge that may follow this level.
    gm->challengeCompleteReward = LevelReward(GeneralDataManager::LevelNumber());
    gm->SetBackgroundColor();
  }
  ShowPopupBalance(coinAmount.get());
  if (gm) gm->Show_NoClick_World_Panel(true);
}

// Reads LevelNumber once, before AdvanceLevelNumber, so that caption, reward and starting fill
// belong to the level just won. For level 7 the box starts at (7 - 1) % 5 = 1 fifth, 0.2. Coins
// and progress are stored here, so they are kept whichever way the player leaves.
void LevelCompletePopUp::Start() {
  int level = GeneralDataManager::LevelNumber();
  if (auto* t = nextBtnText.get()) t->text = "NEXT";
  if (auto* box = giftBox.get()) box->fillAmount = static_cast<float>((level - 1) % 5) / 5.0f;
  if (auto* sound = SoundManager::Inst()) sound->Play("LevelComp");
  if (auto* t = title.get()) t->text = RandomCheer();
  if (auto* t = levelTxt.get()) t->text = LevelCaption(level);
  _myReward = LevelReward(level);
  GeneralDataManager::AddMyCoin(_myReward);
  if (auto* t = rewardAmountTxt.get()) t->text = RewardText(_myReward);
  if (auto* t = doubleRewardText.get()) t->text = RewardText(2 * _myReward);
  ShowPopupBalance(coinAmount.get());
  AdvanceLevelNumber();
  Invoke("Non_ClickPanel", 1.5f);
}

void LevelCompletePopUp::Non_ClickPanel() {
  LockButtons(node(), false);
  if (auto* gm = GameManager::Inst()) gm->Show_NoClick_Panel(false);
}

engine::Tween FillGiftBox(engine::Image& giftBox) {
  // LevelNumber has already moved on: k is the won level's place in its cycle of five.
  int k = (GeneralDataManager::LevelNumber() - 1) % 5;
  // A remainder of 0 means the cycle is complete, so the box goes to full instead of back to
  // empty. After level 5 the number is 6, k is 0 and the fill ends at 1.0; after level 7 it is 8,
  // k is 2 and the fill ends at 0.4.
  float to = k == 0 ? 1.0f : static_cast<float>(k) / 5.0f;
  engine::Ref<engine::Image> box(&giftBox);
  return engine::tween::To(
             *giftBox.node(), [box] { return box ? box->fillAmount : 0.0f; },
             [box](float v) {
               if (box) box->fillAmount = v;
             },
             to, 0.5f)
      .SetEase(engine::Ease::Linear);
}

void LevelCompletePopUp::Do_Fill_Image_Anim() {
  if (auto* box = giftBox.get()) FillGiftBox(*box);
}

// Checks the guard without beginning it, because watching this advert does not leave the popup:
// home and next must still work afterwards.
void LevelCompletePopUp::On_Double_Reward_Btn_Click() {
  if (leaving_.begun()) return;
  engine::Ref<LevelCompletePopUp> self(this);
  if (auto* ads = AdsManager::Inst())
    ads->RequestAndLoadRewardedAd([self] {
      if (auto* p = self.get()) p->Get_Double_Reward();
    });
}

// Start has already paid the reward once, so adding it a second time makes the double: for 50
// coins, 50 there and 50 here, shown as 100. The coins are stored before the wait for the view, so
// closing the popup meanwhile costs only the animation.
void LevelCompletePopUp::Get_Double_Reward() {
  if (engine::Node* b = doubleRewardBtn.get()) b->SetActive(false);
  GeneralDataManager::AddMyCoin(_myReward);
  if (auto* home = HomeScreen::Inst()) home->Update_Coin_Text();
  engine::Ref<LevelCompletePopUp> self(this);
  WhenRewardInView(*this, [self] {
    if (auto* p = self.get()) p->Show_Double_Reward();
  });
}

void LevelCompletePopUp::Show_Double_Reward() {
  if (auto* t = rewardAmountTxt.get()) t->text = RewardText(2 * _myReward);
  if (auto* gm = GameManager::Inst()) gm->StartCoroutine(gm->GenerateCoins(CanvasPoint(coinReward.get())));
  CountCoinsTo(coinAmount.get(), GeneralDataManager::MyCoin());
}

void LevelCompletePopUp::On_Home_Btn_Click() {
  if (leaving_.begun()) return;
  engine::Ref<LevelCompletePopUp> self(this);
  auto goHome = [self] {
    auto* p = self.get();
    auto* gm = GameManager::Inst();
    // Begin comes last in the test, so a missing popup or manager does not use up the guard. Two
    // presses before the advert ends may leave two continuations; the second one stops here.
    if (!p || !gm || !p->leaving_.Begin()) return;
    gm->Show_Screen(Screens::HomeScreen);
    gm->HidePopUp(p->node());
  };
  if (auto* ads = AdsManager::Inst())
    ads->ShowInterstitialAd("LevelComplete", goHome);
  else
    goHome();
}

void ContinueAfterLevel(engine::Component& popup, LeaveOnce& leaving, std::function<engine::Routine()> playNext) {
  if (leaving.begun()) return;
  engine::Ref<engine::Component> self(&popup);
  // The guard lives in the popup: reached only while the popup is alive.
  auto next = [self, guard = &leaving, playNext] {
    auto* p = self.get();
    auto* gm = GameManager::Inst();
    if (!p || !gm || !guard->Begin()) return;
    // LevelNumber is already the next level: k is the won level's place in its cycle of four.
    int k = (GeneralDataManager::LevelNumber() - 1) % GameManager::challengeLevelInterval;
    // After level 6 the number is 7 and 6 % 4 = 2, so the next basic level follows; after level 4
    // it is 5 and 4 % 4 = 0, so the challenge opens. CurrentMode is set before either is started.
    if (k != 0) {
      GameManager::CurrentMode = CurrentModes::Basic;
      p->StartCoroutine(playNext());
    } else {
      GameManager::CurrentMode = CurrentModes::Challenge;
      gm->Show_Popup(Popups::ChallengeLevel, true);
    }
  };
  if (auto* ads = AdsManager::Inst())
    ads->ShowInterstitialAd("LevelComplete", next);
  else
    next();
}

// The lambda may hold a plain this because ContinueAfterLevel calls it only after finding the
// popup alive.
void LevelCompletePopUp::On_Next_Btn_Click() {
  ContinueAfterLevel(*this, leaving_, [this] { return Play_Next_Game(); });
}

engine::Routine LevelCompletePopUp::Play_Next_Game() { return ReplaceLevelThenClose(*this, CloseAfter::SameFrame); }

void LevelCompletePopUp::OnDestroy() {
  if (GeneralDataManager::IsQuiting) return;
  if (auto* gm = GameManager::Inst()) gm->Show_NoClick_Panel(false);
}

}  // namespace game
