#pragma once
// Announces a challenge level: removes the finished level, waits 2.5 s and
// starts the challenge. It has no buttons.
#include "engine/Component.h"

namespace game {

class ChallengeLevelPopUp final : public engine::Component {
 public:
  /// Seconds between the announcement and the challenge level.
  static constexpr float kAnnounceSeconds = 2.5f;
  void Start() override;
  std::string_view TypeName() const override { return "ChallengeLevelPopUp"; }

 private:
  engine::Routine Announce();
};

}  // namespace game
