#pragma once
// The rate popup: rate now (the popup stays), or close.
#include "engine/Component.h"

namespace game {

class RateUsPopUp final : public engine::Component {
 public:
  /// Opens the store page; the popup stays open.
  void On_Sure_Btn_Click();
  void Close_PopUp();
  std::string_view TypeName() const override { return "RateUsPopUp"; }
};

}  // namespace game
