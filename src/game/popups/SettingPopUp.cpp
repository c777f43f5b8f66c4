/*
 * Each switch handler flips a stored preference and redraws its knob and track through ShowSwitch,
 * which Awake also uses to show the values found at opening. The privacy and mail buttons build an
 * address from per-platform settings and hand it to OpenUrl, which drops an empty one with a
 * warning. Sharing goes through the platform's share service instead.
 */
#include "game/popups/SettingPopUp.h"

#include "game/audio/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/PrefManager.h"
#include "game/play/GemController.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/UrlEscape.h"

namespace game {

namespace {

// The name must match exactly; every other platform takes the second key in PlatformSetting.
bool OnAndroid() { return platform::Get().appInfo.platform == "Android"; }

// Settings supplied per platform (assets/settings.json, docs/settings.md).
std::string PlatformSetting(const char* androidKey, const char* otherKey) {
  return platform::Get().settings->Get(OnAndroid() ? androidKey : otherKey);
}

void OpenUrl(const std::string& url) {
  if (url.empty()) {
    platform::LogWarning("SETTINGS", "no URL set for this button; nothing opened");
    return;
  }
  if (auto* opener = platform::Get().urlOpener) opener->Open(url);
}

}  // namespace

void SettingPopUp::Awake() {
  ShowSwitch(soundToggle.get(), sound.get(), SoundManager::IsSoundOn());
  ShowSwitch(vibrateToggle.get(), vibrate.get(), SoundManager::IsVibrationOn());
  ShowSwitch(marksToggle.get(), marks.get(), PrefManager::IsColorMarksOn());
}

// Knob and track are tested separately, so a switch with only one of them wired still shows its
// state.
void SettingPopUp::ShowSwitch(engine::RectTransform* knob, engine::Image* track, bool isOn) {
  Set_Toggle_Pos(knob, isOn);
  if (track) track->color = isOn ? onColor : offColor;
}

void SettingPopUp::Set_Toggle_Pos(engine::RectTransform* toggle, bool isOn) {
  if (toggle) toggle->anchoredPosition = {isOn ? kKnobOffset : -kKnobOffset, 0};
}

void SettingPopUp::On_Sound_Button_Click() {
  // Read before the flip, because the branch at the end needs the state the music was in: on means
  // stop the loop, off means start it.
  bool musicWasOn = SoundManager::IsMusicOn();
  SoundManager::SetIsSoundOn(!SoundManager::IsSoundOn());
  SoundManager::SetIsMusicOn(!musicWasOn);
  ShowSwitch(soundToggle.get(), sound.get(), SoundManager::IsSoundOn());
  // A switch that reads "off" while the music loop plays on would be wrong:
  // the loop stops with it and comes back when music is on again.
  if (auto* sm = SoundManager::Inst()) {
    if (musicWasOn)
      sm->Stop(SoundType::Music);
    else
      sm->PlayMusic(true);
  }
}

void SettingPopUp::Vibration_Btn_Click() {
  SoundManager::SetIsVibrationOn(!SoundManager::IsVibrationOn());
  ShowSwitch(vibrateToggle.get(), vibrate.get(), SoundManager::IsVibrationOn());
}

void SettingPopUp::On_Color_Marks_Click() {
  // Worked out once, so the store, the switch and the balls all get the same value.
  const bool on = !PrefManager::IsColorMarksOn();
  PrefManager::SetIsColorMarksOn(on);
  ShowSwitch(marksToggle.get(), marks.get(), on);
  ShowColorMarks(on);
}

void SettingPopUp::On_Rate_Button_Click() {
  if (auto* gm = GameManager::Inst()) gm->Rate_Link_Open();
}

void SettingPopUp::On_Share_Button_Click() { Share_Game(); }

void SettingPopUp::On_Contact_Button_Click() { SendEmail(); }

void SettingPopUp::On_Privacy_Button_Click() { OpenUrl(PlatformSetting("privacyUrlAndroid", "privacyUrlOther")); }

void SettingPopUp::CloseThisPopup() {
  if (auto* gm = GameManager::Inst()) gm->HidePopUp(node());
}

std::string SettingPopUp::ShareText() {
  return std::string("Think before you pull! Unlock the balls. Win the Drovix game!\nDownload now & Sharpen your mind\n\nAndroid : ") +
         GeneralDataManager::androidLink() + "\n\nIPhone : " + GeneralDataManager::iosLink();
}

void SettingPopUp::Share_Game() {
  auto* share = platform::Get().share;
  if (!share) return;
  if (share->ShareText(ShareText(), "Share your high score") == platform::ShareResult::Copied)
    if (auto* gm = GameManager::Inst()) gm->Make_Toast("Share text copied!");
}

void SettingPopUp::SendEmail() {
  const auto& app = platform::Get().appInfo;
  std::string address = PlatformSetting("supportEmailAndroid", "supportEmailOther");
  // Tested here because OpenUrl could not catch it: with "mailto:" in front the URL is never
  // empty.
  if (address.empty()) {
    platform::LogWarning("SETTINGS", "no support address set; no mail opened");
    return;
  }
  // Joined with plain spaces first and escaped as a whole, so "Game Android Support V3" becomes
  // "Game%20Android%20Support%20V3".
  std::string subject = MyEscapeURL(app.productName + " " + app.platform + " Support V" + app.version);
  std::string body = MyEscapeURL("");
  OpenUrl("mailto:" + address + "?subject=" + subject + "&body=" + body);
}

std::string SettingPopUp::MyEscapeURL(const std::string& url) {
  // The escaping writes a space as "+", which mail apps show as a plus sign;
  // a literal "+" comes out as "%2B", so every "+" left stands for a space.
  std::string escaped = platform::EscapeUrl(url);
  // For "a b+c" the escaped text is "a+b%2Bc", and the loop turns it into "a%20b%2Bc". The
  // reserved size is only a lower bound, since each replaced "+" adds two characters.
  std::string out;
  out.reserve(escaped.size());
  for (char c : escaped) {
    if (c == '+')
      out += "%20";
    else
      out += c;
  }
  return out;
}

}  // namespace game
