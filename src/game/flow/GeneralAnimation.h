#pragma once
// On the level-complete popups: their opening animation calls Fill_Gift_Box.
#include "engine/Component.h"

namespace game {

class GeneralAnimation final : public engine::Component {
 public:
  /// Starts the open popup's gift-box fill (only once the level is won).
  void Fill_Gift_Box();
  const engine::MethodTable* Methods() const override;
  std::string_view TypeName() const override { return "GeneralAnimation"; }
};

}  // namespace game
