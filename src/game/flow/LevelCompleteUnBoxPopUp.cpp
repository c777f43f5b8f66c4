/*
 * Runs the popup whose reward has to be unboxed. Start shows the reward and moves LevelNumber on,
 * but pays nothing. The fill tween ends in Complete, which reveals the reward item; a paid advert
 * then leads to UnBox_Reward_Claim, which stores the coins and triggers the animation that calls
 * Give_Coin. Leaving without the advert gives up the coins but not the level progress.
 */
#include "game/flow/LevelCompleteUnBoxPopUp.h"

#include "engine/World.h"
#include "game/ads/AdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/flow/ButtonLock.h"
#include "game/flow/CoinAnimController.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/LevelCompletePopUp.h"
#include "game/flow/LevelRestart.h"
#include "game/flow/LevelReward.h"
#include "game/flow/RewardReveal.h"

namespace game {

const engine::MethodTable* LevelCompleteUnBoxPopUp::Methods() const {
  static const engine::MethodTable t{DROVIX_METHOD(LevelCompleteUnBoxPopUp, Non_ClickPanel),
                                     DROVIX_METHOD(LevelCompleteUnBoxPopUp, Complete),
                                     DROVIX_METHOD(LevelCompleteUnBoxPopUp, Give_Coin)};
  return &t;
}

void LevelCompleteUnBoxPopUp::Awake() {
  LockButtons(node(), true);  // until Non_ClickPanel
  if (auto* ads = AdsManager::Inst()) ads->RequestAndLoadInterstitialAd(false);
  auto* gm = GameManager::Inst();
  if (!gm) return;
  gm->SetBackgroundColor();
  if (GameManager::ActiveScreen == Screens::GameScreen) gm->Show_NoClick_World_Panel(true);
}

// Takes the level before AdvanceLevelNumber changes it. After level 5 the box starts at 4 / 5 =
// 0.8, and the later fill, counting from 6, takes it to 1.0.
void LevelCompleteUnBoxPopUp::Start() {
  int level = GeneralDataManager::LevelNumber();
  if (auto* sound = SoundManager::Inst()) sound->Play("LevelComp");
  if (auto* box = giftBox.get()) box->fillAmount = static_cast<float>((level - 1) % 5) / 5.0f;
  if (auto* t = title.get()) t->text = RandomCheer();
  if (auto* t = levelTxt.get()) t->text = LevelCaption(level);
  // Paid only when the box is opened.
  _myReward = LevelReward(level);
  if (auto* t = rewardAmountTxt.get()) t->text = RewardText(_myReward);
  ShowPopupBalance(coinAmount.get());
  AdvanceLevelNumber();
  Invoke("Non_ClickPanel", 2.0f);
}

void LevelCompleteUnBoxPopUp::Non_ClickPanel() {
  LockButtons(node(), false);
  if (auto* gm = GameManager::Inst()) gm->Show_NoClick_Panel(false);
}

// The tween may outlive the popup, so its completion goes through a Ref instead of this.
void LevelCompleteUnBoxPopUp::Do_Fill_Image_Anim() {
  auto* box = giftBox.get();
  if (!box) return;
  engine::Ref<LevelCompleteUnBoxPopUp> self(this);
  FillGiftBox(*box).OnComplete([self] {
    if (auto* p = self.get()) p->Complete();
  });
}

void LevelCompleteUnBoxPopUp::Complete() {
  if (engine::Node* item = rewardItem.get()) item->SetActive(true);
}

void LevelCompleteUnBoxPopUp::On_UnBlock_Box_Click() {
  if (leaving_.begun()) return;
  engine::Ref<LevelCompleteUnBoxPopUp> self(this);
  if (auto* ads = AdsManager::Inst())
    ads->RequestAndLoadRewardedAd([self] {
      if (auto* p = self.get()) p->UnBox_Reward_Claim();
    });
}

// The coins are stored before the animation is even requested, so a popup closed during the wait
// still pays.
void LevelCompleteUnBoxPopUp::UnBox_Reward_Claim() {
  Store_Box_Reward();
  // The box opens where the player can see it, not behind the advert.
  engine::Ref<LevelCompleteUnBoxPopUp> self(this);
  WhenRewardInView(*this, [self] {
    if (auto* p = self.get())
      if (auto* a = p->myAnimator.get()) a->SetTrigger("Fill");
  });
}

// Reached from both UnBox_Reward_Claim and Give_Coin. The flag is set on the first call, so the
// second adds nothing and the box pays once.
void LevelCompleteUnBoxPopUp::Store_Box_Reward() {
  if (_rewardStored) return;
  _rewardStored = true;
  GeneralDataManager::AddMyCoin(_myReward);
}

// In the usual order the coins are already in MyCoin, and this shows them arriving. The store call
// comes before the count so that the counter's target includes them in either case.
void LevelCompleteUnBoxPopUp::Give_Coin() {
  Store_Box_Reward();
  auto* gm = GameManager::Inst();
  if (gm) gm->StartCoroutine(gm->GenerateCoins(CanvasPoint(rewardCoin.get())));
  CountCoinsTo(coinAmount.get(), GeneralDataManager::MyCoin());
}

// Goes home directly, with no interstitial in between, so the guard can begin at the press itself.
// The manager is tested first: without it the guard stays unused and the buttons still respond.
void LevelCompleteUnBoxPopUp::On_Home_Btn_Click() {
  auto* gm = GameManager::Inst();
  if (!gm || !leaving_.Begin()) return;
  gm->Show_Screen(Screens::HomeScreen);
  gm->HidePopUp(node());
}

void LevelCompleteUnBoxPopUp::On_Next_Btn_Click() {
  ContinueAfterLevel(*this, leaving_, [this] { return Play_Next_Game(); });
}

// NextFrame keeps this popup up for one more frame after the fresh game screen is made.
engine::Routine LevelCompleteUnBoxPopUp::Play_Next_Game() { return ReplaceLevelThenClose(*this, CloseAfter::NextFrame); }

void LevelCompleteUnBoxPopUp::OnDestroy() {
  if (GeneralDataManager::IsQuiting) return;
  if (auto* gm = GameManager::Inst()) gm->Show_NoClick_Panel(false);
}

}  // namespace game
