#pragma once
// A short message; its animation ends by calling ToastDisable.
#include "engine/ui/Widgets.h"

namespace game {

class ToastController final : public engine::Component {
 public:
  engine::Ref<engine::Text> messageText;

  /// Forgets the toast in the game manager and removes it.
  void ToastDisable();
  const engine::MethodTable* Methods() const override;
  std::string_view TypeName() const override { return "ToastController"; }
};

}  // namespace game
