// The settings popup: three switches above four service buttons; the close
// button has a band of its own under the title, clear of the rows.
#include "engine/Templates.h"
#include "game/audio/SoundManager.h"
#include "game/flow/Navigation.h"
#include "game/popups/SettingPopUp.h"
#include "game/scene/PopupKit.h"
#include "game/scene/SceneKeys.h"
#include "game/scene/UiKit.h"
#include "game/scene/UtilityPopups.h"
#include "platform/Services.h"

namespace game::scene {

using engine::Node;
using engine::Vec2;
namespace pal = ui::palette;

namespace {

// Lays out the settings card and wires it to its SettingPopUp component. Build makes the frame,
// puts the component on the frame's root, then adds the switch rows, the service buttons and the
// version line from top to bottom. SwitchRow returns each switch's moving parts in this struct,
// and Build copies them into the component's fields. Every press goes back to a method of that
// component through a guarded callback.
struct Switch {
  engine::RectTransform* knob;
  engine::Image* track;
};

// One settings row: a glyph, a caption and a switch at the right.
Switch SwitchRow(Node* panel, const std::string& name, const std::string& caption, const std::string& sprite, float y,
                 std::function<void()> onClick) {
  // Across the 780 units the icon covers 33 to 117, the caption 150 to 540 and the switch 580 to
  // 760, so a wider caption box soon runs into the switch.
  Node* row = ui::Rect(panel, name + "Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {780, 130});
  ui::AddImage(row, {0.13f, 0.15f, 0.22f, 0.06f}, 40, false);
  popup::Picture(row, name + "Icon", sprite, {0, 0.5f}, {75, 0}, {84, 84})->color = pal::kBlue;
  auto* label = ui::Label(row, name + "Caption", caption, 54, pal::kInk, {0, 0.5f}, {345, 0}, {390, 90});
  label->alignment = engine::TextAlign::Left;
  label->bestFit = true;

  Node* trackNode = ui::Rect(row, name + "Switch", {1, 0.5f}, {1, 0.5f}, {-110, 0}, {180, 90});
  auto* track = ui::AddImage(trackNode, pal::kGreen, 45);
  // The button belongs to the track node, so the click handler is attached to the 180 by 90 switch
  // and not to the whole row.
  auto* button = trackNode->AddComponent<engine::Button>();
  button->AddListener(std::move(onClick));
  trackNode->AddComponent<ButtonSound>();
  // The knob starts at plus kKnobOffset on a green track whatever the stored setting is; the
  // returned pointers are what let the component change that pose.
  Node* knob = ui::Rect(trackNode, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {SettingPopUp::kKnobOffset, 0}, {74, 74});
  ui::AddImage(knob, pal::kWhite, 37, false);
  return {knob->GetComponent<engine::RectTransform>(), track};
}

// A service button: a glyph at the left of its caption.
void ServiceButton(Node* panel, const std::string& name, const std::string& caption, const std::string& sprite,
                   engine::Color color, Vec2 pos, std::function<void()> onClick) {
  Vec2 size{370, 130};
  // The button's own caption is left empty because a centred one would run under the icon; the
  // label added below sits 40 right of the middle instead.
  Node* b = ui::MakeButton(panel, name, "", color, {0.5f, 0.5f}, pos, size, std::move(onClick))->node();
  popup::Picture(b, "Icon", sprite, {0, 0.5f}, {68, 0}, {72, 72});
  auto* label = ui::Label(b, "Caption", caption, 48, pal::kWhite, {0.5f, 0.5f}, {40, 0}, {230, 90});
  label->bestFit = true;
}

Node* Build(engine::World&, Node* parent) {
  popup::Look look;
  look.name = "SettingPopUp";
  look.title = "SETTINGS";
  look.panelSize = {900, 1120};
  look.closeOnBackdrop = true;
  popup::Chrome chrome = popup::Make(parent, look);
  Node* panel = chrome.panel;
  auto* settings = chrome.root->AddComponent<SettingPopUp>();
  engine::Ref<SettingPopUp> self(settings);
  // Both lambdas copy what they capture, so the callbacks stay valid after Build returns. Each
  // press looks the component up again through the Ref and does nothing once it is gone.
  auto call = [self](void (SettingPopUp::*method)()) {
    return [self, method] {
      if (auto* s = self.get()) (s->*method)();
    };
  };

  // The rows start below the close button (panel top 560, the button 355..465).
  Switch sound = SwitchRow(panel, "Sound", "SOUND", "icon/sound", 265, call(&SettingPopUp::On_Sound_Button_Click));
  Switch vibration =
      SwitchRow(panel, "Vibration", "VIBRATION", "icon/vibrate", 120, call(&SettingPopUp::Vibration_Btn_Click));
  Switch marks =
      SwitchRow(panel, "ColorMarks", "COLOUR-BLIND", "icon/marks", -25, call(&SettingPopUp::On_Color_Marks_Click));
  // Knob and track of one row must go to the matching pair of fields, or a setting would be shown
  // on another row's switch.
  settings->soundToggle = sound.knob;
  settings->sound = sound.track;
  settings->vibrateToggle = vibration.knob;
  settings->vibrate = vibration.track;
  settings->marksToggle = marks.knob;
  settings->marks = marks.track;

  ServiceButton(panel, "RateBtn", "RATE US", "icon/star", pal::kGreen, {-200, -190},
                call(&SettingPopUp::On_Rate_Button_Click));
  ServiceButton(panel, "ShareBtn", "SHARE", "icon/share", pal::kBlue, {200, -190},
                call(&SettingPopUp::On_Share_Button_Click));
  ServiceButton(panel, "ContactBtn", "CONTACT", "icon/mail", pal::kBlue, {-200, -350},
                call(&SettingPopUp::On_Contact_Button_Click));
  ServiceButton(panel, "PrivacyBtn", "PRIVACY", "icon/lock", pal::kGreen, {200, -350},
                call(&SettingPopUp::On_Privacy_Button_Click));

  const auto& app = platform::Get().appInfo;
  ui::Label(panel, "Version", app.productName + " " + app.version, 36, {0.13f, 0.15f, 0.22f, 0.55f}, {0.5f, 0},
            {0, 75}, {600, 60}, false);
  popup::CloseButton(panel, call(&SettingPopUp::CloseThisPopup));
  return chrome.root;
}

}  // namespace

// The key is built from the Popups value, not from look.name, so renaming the node leaves the
// lookup key unchanged.
void RegisterSettingPopup() {
  engine::Templates().Register(std::string(kPopupPrefix) + std::string(PopupName(Popups::Setting)), Build);
}

}  // namespace game::scene
