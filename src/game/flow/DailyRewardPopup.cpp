/*
 * Draws one reward amount when the popup starts and pays it on the claim, then once more if a
 * rewarded advert is watched. Both payments go through Pay, which stores the coins at once and
 * leaves the shower and counter to Show_Paid. The claim records today's day number, which
 * DailyRewardDue compares.
 */
#include "game/flow/DailyRewardPopup.h"

#include "engine/Random.h"
#include "game/ads/AdsManager.h"
#include "game/flow/CoinAnimController.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/LevelReward.h"
#include "game/flow/RewardReveal.h"
#include "game/flow/StartScreens.h"
#include "platform/Services.h"

namespace game {

namespace {
int Today() { return platform::DayOfYear(platform::Get().clock->Now()); }
}  // namespace

bool DailyRewardDue() { return GeneralDataManager::RewardClaim() != Today(); }

void DailyRewardPopup::Start() {
  // The upper bound is exclusive: a draw of 8 gives 80 and the highest, 15, gives 150.
  _dailyReward = 10 * engine::SharedRandom().Range(8, 16);  // 80..150
  if (auto* t = rewardAmount.get()) t->text = RewardText(_dailyReward);
  ShowPopupBalance(headerCoin.get());
}

void DailyRewardPopup::Pay() {
  GeneralDataManager::AddMyCoin(_dailyReward);
  if (auto* home = HomeScreen::Inst()) home->Update_Coin_Text();
  // A claim shows at once; the doubled reward once its advert is gone.
  engine::Ref<DailyRewardPopup> self(this);
  WhenRewardInView(*this, [self] {
    if (auto* p = self.get()) p->Show_Paid();
  });
}

void DailyRewardPopup::Show_Paid() {
  if (auto* gm = GameManager::Inst()) gm->StartCoroutine(gm->GenerateCoins(CanvasPoint(startPos.get())));
  CountCoinsTo(headerCoin.get(), GeneralDataManager::MyCoin());
}

void DailyRewardPopup::On_Claim_Btn_Click(engine::Node* button) {
  if (!claimed_.Begin()) return;
  // The day is recorded before the coins are added, and the advert button appears only after this
  // first claim.
  GeneralDataManager::SetRewardClaim(Today());
  if (button) button->SetActive(false);
  if (engine::Node* b = doubleRewardBtn.get()) b->SetActive(true);
  Pay();
}

void DailyRewardPopup::On_Double_Reward_Btn() {
  engine::Ref<DailyRewardPopup> self(this);
  if (auto* ads = AdsManager::Inst())
    ads->RequestAndLoadRewardedAd([self] {
      if (auto* p = self.get()) p->Get_Double_Reward();
    });
}

void DailyRewardPopup::Get_Double_Reward() {
  if (engine::Node* b = doubleRewardBtn.get()) b->SetActive(false);
  // Pays the same amount again rather than twice: with 120, the claim gave 120 and this adds 120,
  // 240 in all.
  Pay();
}

void DailyRewardPopup::On_Close_Btn_Click() {
  if (auto* gm = GameManager::Inst()) gm->HidePopUp(node());
}

}  // namespace game
