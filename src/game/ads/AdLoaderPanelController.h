#pragma once
// The waiting panel over the screen while a rewarded video is fetched: it
// never stays up longer than 20 s, however it was shown.
#include "engine/Component.h"

namespace game {

class AdLoaderPanelController final : public engine::Component {
 public:
  static constexpr float kLimitSeconds = 20.0f;
  void Disable_Panel();
  void OnEnable() override;
  void OnDisable() override;
  const engine::MethodTable* Methods() const override;
  std::string_view TypeName() const override { return "AdLoaderPanelController"; }
};

}  // namespace game
