#pragma once
// The settings popup: sound, vibration and colour-symbol switches, and buttons
// to rate the game, share it, write to support, read the privacy policy, and close.
#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/flow/SingletonComponent.h"

namespace game {

class SettingPopUp final : public SingletonComponent<SettingPopUp> {
 public:
  engine::Ref<engine::RectTransform> vibrateToggle;  // knob of the vibration switch
  engine::Ref<engine::RectTransform> soundToggle;    // knob of the sound switch
  engine::Ref<engine::Image> vibrate;                // track of the vibration switch
  engine::Ref<engine::Image> sound;                  // track of the sound switch
  engine::Ref<engine::RectTransform> marksToggle;    // knob of the colour-symbol switch
  engine::Ref<engine::Image> marks;                  // track of the colour-symbol switch
  engine::Color onColor{0.30f, 0.78f, 0.42f, 1};
  engine::Color offColor{0.66f, 0.67f, 0.71f, 1};

  /// Knob x of a switch that is on; off is its negative (canvas units).
  static constexpr float kKnobOffset = 35;

  /// Inverts IsSoundOn and, separately, IsMusicOn; shows the sound switch;
  /// stops the music loop when music went off, starts it when it came on.
  void On_Sound_Button_Click();
  /// Inverts IsVibrationOn; shows the vibration switch.
  void Vibration_Btn_Click();
  /// Inverts IsColorMarksOn; shows the switch and the symbols on the balls in play.
  void On_Color_Marks_Click();
  /// Knob at (35, 0) when on, (-35, 0) when off.
  void Set_Toggle_Pos(engine::RectTransform* toggle, bool isOn);
  /// Opens the store page (and remembers the rating when online).
  void On_Rate_Button_Click();
  void On_Share_Button_Click();
  void On_Contact_Button_Click();
  /// Opens the privacy page for this platform (settings privacyUrlAndroid / privacyUrlOther).
  void On_Privacy_Button_Click();
  void CloseThisPopup();

  /// Offers ShareText(); where it went to the clipboard, toasts "Share text copied!".
  static void Share_Game();
  /// Opens a mailto: URL to the support address for this platform.
  static void SendEmail();
  /// URL escaping with spaces as "%20" rather than "+".
  static std::string MyEscapeURL(const std::string& url);
  /// The text Share_Game offers, with both store links.
  static std::string ShareText();

  // Own creation step: shows the switches from the stored values (so it is never registered).
  void Awake() override;
  std::string_view TypeName() const override { return "SettingPopUp"; }

 private:
  void ShowSwitch(engine::RectTransform* knob, engine::Image* track, bool isOn);
};

}  // namespace game
