/*
 * Pays coins for a watched advert and brings the visible balances in line with the stored one,
 * which is raised first and then read back for this popup's counter. On the gameplay screen the
 * scene blocker is raised in Start and lowered in OnDestroy.
 */
#include "game/popups/ShopPopUp.h"

#include <string>

#include "game/ads/AdsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/RewardReveal.h"
#include "game/flow/StartScreens.h"
#include "game/play/GamePlayScreen.h"

namespace game {

namespace {

void ShowBalance(engine::Text* text) {
  if (!text) return;
  text->text = std::to_string(GeneralDataManager::MyCoin());
  if (auto* gm = GameManager::Inst()) gm->Set_Text(text, 115, 310);
}

}  // namespace

void ShopPopUp::Start() {
  ShowBalance(myTotalCoin.get());
  if (GameManager::ActiveScreen == Screens::GameScreen)
    if (auto* gm = GameManager::Inst()) gm->Show_NoClick_World_Panel(true);
}

void ShopPopUp::On_WatchAd_Click() {
  auto* ads = AdsManager::Inst();
  if (!ads) return;
  // The callback may run after this popup is gone; the Ref then yields null and PayReward still
  // pays.
  engine::Ref<ShopPopUp> self(this);
  ads->RequestAndLoadRewardedAd([self] { PayReward(self.get()); });
}

void ShopPopUp::Get_Reward_Watch_Ads() { PayReward(this); }

void ShopPopUp::PayReward(ShopPopUp* shop) {
  GeneralDataManager::AddMyCoin(kAdReward);
  // The toast and the shop's count wait until the advert is gone; the screen
  // counters under the popup are written now, so a closed shop leaves none stale.
  auto arrive = [self = engine::Ref<ShopPopUp>(shop)] {
    if (auto* gm = GameManager::Inst()) gm->Make_Toast("200 Coins Earned!");
    if (auto* s = self.get()) CountCoinsTo(s->myTotalCoin.get(), GeneralDataManager::MyCoin());
  };
  // Without a popup there is nothing to wait on, so the toast shows at once and the empty self
  // skips the count.
  if (shop)
    WhenRewardInView(*shop, arrive);
  else
    arrive();
  if (GameManager::ActiveScreen == Screens::GameScreen) {
    if (auto* screen = GamePlayScreen::Inst()) screen->Show_Coin_Amount();
  } else if (GameManager::ActiveScreen == Screens::HomeScreen) {
    if (auto* home = HomeScreen::Inst()) home->Update_Coin_Text();
  }
}

void ShopPopUp::On_Close_PopUp() {
  if (auto* gm = GameManager::Inst()) gm->HidePopUp(node());
}

void ShopPopUp::OnDestroy() {
  // While quitting, no advert is requested and the blocker is left as it is.
  if (GeneralDataManager::IsQuiting) return;
  if (auto* ads = AdsManager::Inst()) ads->ShowInterstitialAd("ShowLoaded", nullptr);
  if (GameManager::ActiveScreen == Screens::GameScreen)
    if (auto* gm = GameManager::Inst()) gm->Show_NoClick_World_Panel(false);
}

}  // namespace game
