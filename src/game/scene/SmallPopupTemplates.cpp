// The rate popup and the quit confirmation: a picture, a line or two, buttons.
#include "engine/Templates.h"
#include "game/flow/Navigation.h"
#include "game/popups/ExitPopUp.h"
#include "game/popups/RateUsPopUp.h"
#include "game/scene/PopupKit.h"
#include "game/scene/SceneKeys.h"
#include "game/scene/UiKit.h"
#include "game/scene/UtilityPopups.h"

namespace game::scene {

using engine::Node;
namespace pal = ui::palette;

namespace {

// Builds the rate and quit popups along one path: fill in a Look, make the frame, put the popup's
// component on its root, then add pictures, text and buttons. Call turns a component's method into
// the callback each button needs. It holds the component by Ref and checks it at every press, so a
// press after the component has gone does nothing.
template <class C>
std::function<void()> Call(C* component, void (C::*method)()) {
  engine::Ref<C> self(component);
  return [self, method] {
    if (C* c = self.get()) (c->*method)();
  };
}

// The box is 740 wide, which leaves 60 at each side of the 860 panels used here; y counts from the
// panel's middle. At 80 high, lines set 80 apart just touch, as the rate popup's two do.
void Line(Node* panel, const std::string& name, const std::string& text, float y) {
  ui::Label(panel, name, text, 52, pal::kInk, {0.5f, 0.5f}, {0, y}, {740, 80}, false)->bestFit = true;
}

Node* RateUs(engine::World&, Node* parent) {
  popup::Look look;
  look.name = "RateUsPopUp";
  look.title = "RATE US";
  look.panelSize = {860, 800};
  look.closeOnBackdrop = true;
  popup::Chrome chrome = popup::Make(parent, look);
  auto* rate = chrome.root->AddComponent<RateUsPopUp>();
  // The row of stars stands below the close button's corner (its bottom is
  // 205 under the panel's top edge), so the outer star keeps clear of it.
  for (int i = 0; i < 5; ++i) {
    // Centres run from -280 to 280 in steps of 140, so stars 128 wide stand 12 apart.
    float x = (static_cast<float>(i) - 2) * 140;
    // The heights come to 110, 125, 140, 125, 110. An outer star's top is 110 + 64 = 174, under
    // the close button's bottom at 400 - 205 = 195.
    float lift = i == 2 ? 30.0f : (i == 1 || i == 3 ? 15.0f : 0.0f);  // a gentle arch
    // The stars are plain pictures with no callback; only the button below leads on to rating.
    popup::Picture(chrome.panel, std::string("Star") + std::to_string(i), "icon/star", {0.5f, 0.5f}, {x, 110 + lift}, {128, 128});
  }
  Line(chrome.panel, "Question", "Enjoying Drovix?", -25);
  Line(chrome.panel, "Ask", "Tell us with a rating!", -105);
  ui::MakeButton(chrome.panel, "RateNowBtn", "RATE NOW", pal::kGreen, {0.5f, 0.5f}, {0, -255}, {480, 140},
                 Call(rate, &RateUsPopUp::On_Sure_Btn_Click));
  popup::CloseButton(chrome.panel, Call(rate, &RateUsPopUp::Close_PopUp));
  return chrome.root;
}

Node* Exit(engine::World&, Node* parent) {
  popup::Look look;
  look.name = "ExitPopUp";
  look.title = "QUIT GAME?";
  look.panelSize = {860, 760};
  look.closeOnBackdrop = true;
  popup::Chrome chrome = popup::Make(parent, look);
  auto* exit = chrome.root->AddComponent<ExitPopUp>();
  popup::Picture(chrome.panel, "Face", "icon/emoji_sad_2", {0.5f, 0.5f}, {0, 150}, {190, 190});
  Line(chrome.panel, "Question", "Leaving so soon?", -20);
  Line(chrome.panel, "Ask", "The pins will miss you.", -95);
  // Two buttons 320 wide centred at -190 and 190 leave 60 between them.
  ui::MakeButton(chrome.panel, "YesBtn", "YES", pal::kRed, {0.5f, 0.5f}, {-190, -250}, {320, 130},
                 Call(exit, &ExitPopUp::On_Yes_Button_Click));
  ui::MakeButton(chrome.panel, "NoBtn", "NO", pal::kGreen, {0.5f, 0.5f}, {190, -250}, {320, 130},
                 Call(exit, &ExitPopUp::On_No_Button_Click));
  popup::CloseButton(chrome.panel, Call(exit, &ExitPopUp::CloseThisPopup));
  return chrome.root;
}

}  // namespace

// Node names such as ExitPopUp play no part in these keys, which come from the Popups values.
void RegisterSmallPopups() {
  auto& t = engine::Templates();
  t.Register(std::string(kPopupPrefix) + std::string(PopupName(Popups::RateUs)), RateUs);
  t.Register(std::string(kPopupPrefix) + std::string(PopupName(Popups::Exit)), Exit);
}

}  // namespace game::scene
