/*
 * Runs the popup of a lost level or challenge. Awake picks the picture and shows the balance, and
 * Start fills in the title and the reason for the loss. LevelNumber is left as it is, so the retry
 * builds the same level again. Home and retry share leaving_, while the rewarded advert adds coins
 * and leaves the popup open.
 */
#include "game/flow/LevelFailedPopUp.h"

#include "engine/Random.h"
#include "engine/World.h"
#include "game/ads/AdsManager.h"
#include "game/flow/CoinAnimController.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/LevelRestart.h"
#include "game/flow/LevelReward.h"
#include "game/flow/RewardReveal.h"
#include "game/play/LossReason.h"

namespace game {

// An empty list returns before the draw, since no index would be valid for it.
void ShowRandomPicture(engine::Image* image, const std::vector<std::string>& pictures) {
  if (!image || pictures.empty()) return;
  image->sprite = pictures[static_cast<std::size_t>(engine::SharedRandom().Range(0, static_cast<int>(pictures.size())))];
}

void LevelFailedPopUp::Awake() {
  if (auto* ads = AdsManager::Inst()) ads->RequestAndLoadInterstitialAd(false);
  ShowRandomPicture(emojiImg.get(), levelFailedEmoji);
  ShowPopupBalance(coinAmount.get());
  if (auto* gm = GameManager::Inst()) gm->Show_NoClick_World_Panel(true);
}

void LevelFailedPopUp::Start() {
  if (auto* t = levelNum.get())
    t->text = GameManager::CurrentMode == CurrentModes::Challenge ? "Challenge Failed"
                                                                   : LevelCaption(GeneralDataManager::LevelNumber());
  // The text line is hidden when there is no reason to tell, so no empty row shows under the
  // title.
  if (auto* t = lossReasonTxt.get()) {
    t->text = LossReasonText(CurrentLoss());
    t->node()->SetActive(!t->text.empty());
  }
  if (auto* gm = GameManager::Inst()) gm->Show_NoClick_Panel(false);
}

void LevelFailedPopUp::On_Home_Btn_Click() {
  auto* gm = GameManager::Inst();
  if (!gm || !leaving_.Begin()) return;
  gm->Show_Screen(Screens::HomeScreen);
  gm->HidePopUp(node());
}

// Begin turns true for the first press only, so a quick second press cannot start another routine
// that replaces the level.
void LevelFailedPopUp::On_Next_Btn_Click() {
  if (leaving_.Begin()) StartCoroutine(Play_Next_Game());
}

engine::Routine LevelFailedPopUp::Play_Next_Game() { return ReplaceLevelThenClose(*this, CloseAfter::NextFrame); }

void LevelFailedPopUp::On_FreeReward_Btn_Click() {
  if (leaving_.begun()) return;
  engine::Ref<LevelFailedPopUp> self(this);
  if (auto* ads = AdsManager::Inst())
    ads->RequestAndLoadRewardedAd([self] {
      if (auto* p = self.get()) p->Get_Level_Failed_Reward();
    });
}

// The 100 coins are in the store before the wait, so they survive the popup being closed early;
// Show_Level_Failed_Reward only displays them and counts up to the stored total.
void LevelFailedPopUp::Get_Level_Failed_Reward() {
  GeneralDataManager::AddMyCoin(100);
  engine::Ref<LevelFailedPopUp> self(this);
  WhenRewardInView(*this, [self] {
    if (auto* p = self.get()) p->Show_Level_Failed_Reward();
  });
}

void LevelFailedPopUp::Show_Level_Failed_Reward() {
  if (engine::Node* n = rewardInstructionText.get()) n->SetActive(false);
  if (auto* gm = GameManager::Inst()) gm->StartCoroutine(gm->GenerateCoins(CanvasPoint(coinReward.get())));
  CountCoinsTo(coinAmount.get(), GeneralDataManager::MyCoin());
}

// Lowers both no-click panels, so input is not left blocked after the popup is gone. When the app
// is quitting, the manager is not asked for at all.
void LevelFailedPopUp::OnDestroy() {
  if (GeneralDataManager::IsQuiting) return;
  if (auto* gm = GameManager::Inst()) {
    gm->Show_NoClick_Panel(false);
    gm->Show_NoClick_World_Panel(false);
  }
}

}  // namespace game
