#pragma once
// On a popup's coin counter: sits exactly over the coin counter of the screen
// under the popup, so the player sees one counter, the popup's, at the place
// the eye already knows.
#include "engine/Component.h"

namespace game {

class ScreenCounterCover final : public engine::Component {
 public:
  void Start() override;
  /// Never narrower than the counter it covers (the screens pad theirs more).
  void Update() override;
  std::string_view TypeName() const override { return "ScreenCounterCover"; }
};

}  // namespace game
