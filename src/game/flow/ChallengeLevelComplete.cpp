/*
 * Pays the challenge reward when the popup starts and keeps its buttons locked until
 * Non_ClickPanel runs two seconds later. A rewarded advert can then add the same amount again: the
 * coins are stored first, and the label, shower and counter follow through WhenRewardInView. Home
 * and Next share leaving_, so only the first of them acts, and both put the mode back to Basic
 * before the screen changes.
 */
#include "game/flow/ChallengeLevelComplete.h"

#include "engine/Random.h"
#include "game/ads/AdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/flow/ButtonLock.h"
#include "game/flow/CoinAnimController.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/KeyRanges.h"
#include "game/flow/LevelFailedPopUp.h"
#include "game/flow/LevelRestart.h"
#include "game/flow/LevelReward.h"
#include "game/flow/RewardReveal.h"
#include "game/flow/StartScreens.h"

namespace game {

namespace {
int Reward() {
  auto* gm = GameManager::Inst();
  return gm ? gm->challengeCompleteReward : 0;
}
}  // namespace

ChallengeLevelComplete::ChallengeLevelComplete() : titles(CheerTitles()) {}

const engine::MethodTable* ChallengeLevelComplete::Methods() const {
  static const engine::MethodTable t{DROVIX_METHOD(ChallengeLevelComplete, Non_ClickPanel)};
  return &t;
}

void ChallengeLevelComplete::Awake() {
  // The balance shown further down is still the one before payment; Start adds the reward and
  // shows it again.
  LockButtons(node(), true);  // until Non_ClickPanel
  ShowRandomPicture(emojiImg.get(), levelCompleteEmoji);
  if (auto* ads = AdsManager::Inst()) ads->RequestAndLoadInterstitialAd(false);
  auto* gm = GameManager::Inst();
  if (gm) gm->SetBackgroundColor();
  ShowPopupBalance(coinAmount.get());
  if (gm && GameManager::ActiveScreen == Screens::GameScreen) gm->Show_NoClick_World_Panel(true);
}

void ChallengeLevelComplete::Start() {
  if (auto* sound = SoundManager::Inst()) sound->Play("LevelComp");
  if (auto* t = title.get())
    t->text = titles[static_cast<std::size_t>(engine::SharedRandom().Range(0, static_cast<int>(titles.size())))];
  int c = Reward();
  GeneralDataManager::AddMyCoin(c);
  if (auto* t = rewardAmountTxt.get()) t->text = RewardText(c);
  if (auto* t = doubleRewardText.get()) t->text = RewardText(2 * c);
  ShowPopupBalance(coinAmount.get());
  // The count stops at kMaxBonusLevel instead of growing past it.
  GeneralDataManager::SetBonusLevel(keys::SaturatingAdd(GeneralDataManager::BonusLevel(), 1, 0, keys::kMaxBonusLevel));
  Invoke("Non_ClickPanel", 2.0f);
}

void ChallengeLevelComplete::Non_ClickPanel() {
  LockButtons(node(), false);
  if (auto* gm = GameManager::Inst()) gm->Show_NoClick_Panel(false);
}

void ChallengeLevelComplete::On_Home_Btn_Click() {
  auto* gm = GameManager::Inst();
  // The manager is tested first, so a press without one does not use up the single Begin.
  if (!gm || !leaving_.Begin()) return;
  GameManager::CurrentMode = CurrentModes::Basic;
  gm->Show_Screen(Screens::HomeScreen);
  gm->HidePopUp(node());
}

void ChallengeLevelComplete::On_Next_Btn_Click() {
  if (!leaving_.Begin()) return;
  GameManager::CurrentMode = CurrentModes::Basic;
  StartCoroutine(Play_Next_Game());
}

engine::Routine ChallengeLevelComplete::Play_Next_Game() { return ReplaceLevelThenClose(*this, CloseAfter::NextFrame); }

void ChallengeLevelComplete::On_Double_Reward_Btn_Click() {
  // Only reads the flag: asking for an advert must not block Home or Next, but once one of them
  // has begun no advert may start.
  if (leaving_.begun()) return;
  engine::Ref<ChallengeLevelComplete> self(this);
  if (auto* ads = AdsManager::Inst())
    ads->RequestAndLoadRewardedAd([self] {
      if (auto* p = self.get()) p->Get_Double_Reward();
    });
}

void ChallengeLevelComplete::Get_Double_Reward() {
  if (engine::Node* b = doubleRewardBtn.get()) b->SetActive(false);
  // Start has already paid once, so a single extra reward makes the double: with 150, 150 + 150 =
  // 300, the figure Show_Double_Reward puts on the label.
  GeneralDataManager::AddMyCoin(Reward());
  if (auto* home = HomeScreen::Inst()) home->Update_Coin_Text();
  engine::Ref<ChallengeLevelComplete> self(this);
  WhenRewardInView(*this, [self] {
    if (auto* p = self.get()) p->Show_Double_Reward();
  });
}

void ChallengeLevelComplete::Show_Double_Reward() {
  auto* gm = GameManager::Inst();
  if (gm) gm->StartCoroutine(gm->GenerateCoins(CanvasPoint(rewardCoin.get())));
  if (auto* t = rewardAmountTxt.get()) t->text = RewardText(2 * Reward());
  if (gm) gm->Make_Toast("Reward Doubled!");
  CountCoinsTo(coinAmount.get(), GeneralDataManager::MyCoin());
}

void ChallengeLevelComplete::OnDestroy() {
  // The input blockers are released however the popup goes, except while quitting.
  if (GeneralDataManager::IsQuiting) return;
  if (auto* gm = GameManager::Inst()) {
    gm->Show_NoClick_Panel(false);
    gm->Show_NoClick_World_Panel(false);
  }
}

}  // namespace game
