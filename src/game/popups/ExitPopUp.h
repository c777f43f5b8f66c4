#pragma once
// The quit confirmation the back key opens on the home screen.
#include "engine/Component.h"

namespace game {

class ExitPopUp final : public engine::Component {
 public:
  /// Quits: every component's quit step runs (IsQuiting is set), the frame
  /// loop stops, and the platform is asked to close the app.
  void On_Yes_Button_Click();
  void On_No_Button_Click();
  void CloseThisPopup();
  std::string_view TypeName() const override { return "ExitPopUp"; }
};

}  // namespace game
