/*
 * Leads from the first scene over the launch bar to the home screen and its buttons.
 * ATT_Controller opens the launch screen, whose tween calls Complete at its end, and that opens
 * the home screen. The screens hold little state and ask the GameManager for each change of screen
 * or popup.
 */
#include "game/flow/StartScreens.h"

#include "game/ads/AdsManager.h"
#include "game/flow/DailyRewardPopup.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "platform/Services.h"

namespace game {

void ATT_Controller::RequestAuthorizationTracking() {
  if (auto* gm = GameManager::Inst()) gm->Show_Screen(Screens::LaunchScreen);
}

void LaunchScreen::Start() {
  // The slider has to be set, because its tween is what leads on to Complete.
  auto* slider = splashScreenProgresserSlider.get();
  if (!slider) return;
  engine::Ref<LaunchScreen> self(this);
  engine::Ref<engine::Slider> s(slider);
  // Linear towards 100 in 7 s: from 0, the bar stands at 50 after 3.5 s. The callbacks hold Refs
  // because the slider or the screen may be gone before the end.
  _launchTween = engine::tween::To(
                     *node(), [s] { return s ? s->value : 0.0f; },
                     [s](float v) {
                       if (s) s->value = v;
                     },
                     100.0f, 7.0f)
                     .SetEase(engine::Ease::Linear)
                     .OnComplete([self] {
                       if (auto* l = self.get()) l->Complete();
                     });
}

void LaunchScreen::Complete() {
  _launchTween.Kill(false);
  if (auto* ads = AdsManager::Inst()) ads->RequestBannerAd();
  if (auto* gm = GameManager::Inst()) gm->Show_Screen(Screens::HomeScreen);
}

void HomeScreen::Update_Coin_Text() {
  auto* t = coinTxt.get();
  if (!t) return;
  t->text = std::to_string(GeneralDataManager::MyCoin());
  if (auto* gm = GameManager::Inst()) gm->Set_Text(t, 145, 310);
}

void HomeScreen::Start() {
  // The delayed call is made on the GameManager, not on this screen.
  if (DailyRewardDue())
    if (auto* gm = GameManager::Inst()) gm->Invoke("Show_DailyReward_PopUp", 1.0f);
}

void HomeScreen::On_Play_Btn_Click() {
  // Set before the screen opens, so that a mode left over from a challenge doesn't carry into this
  // play.
  GameManager::CurrentMode = CurrentModes::Basic;
  if (auto* gm = GameManager::Inst()) gm->Show_Screen(Screens::GameScreen);
}

void HomeScreen::On_MoreGame_Ad_Btn_Click() {
  if (auto* gm = GameManager::Inst()) gm->Show_Popup(Popups::MoreGames, true);
}
void HomeScreen::On_Setting_Btn() {
  if (auto* gm = GameManager::Inst()) gm->Show_Popup(Popups::Setting, true);
}
void HomeScreen::On_Coin_Btn_Click() {
  if (auto* gm = GameManager::Inst()) gm->Show_Popup(Popups::Shop, true);
}

}  // namespace game
