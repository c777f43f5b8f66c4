#pragma once
// On a popup's coin counter: while the popup is up it stands in the place of
// the coin counter of the screen under it, which is hidden meanwhile, so the
// player sees one counter where the eye already knows it.
#include "engine/Component.h"
#include "engine/Object.h"

namespace game {

class ScreenCounterCover final : public engine::Component {
 public:
  void Start() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "ScreenCounterCover"; }

 private:
  engine::Ref<engine::Node> hidden_;
};

}  // namespace game
