#pragma once
// On a popup's backdrop: a click that lands on the backdrop itself (not on one
// of the popup's controls) closes the popup.
#include "engine/Component.h"

namespace game {

class PopUpClickClose final : public engine::Component {
 public:
  void OnPointerClick(const engine::PointerEventData& data) override;
  std::string_view TypeName() const override { return "PopUpClickClose"; }
};

}  // namespace game
