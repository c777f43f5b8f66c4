#pragma once
// Tells the player when progress could not be saved (a full disk, a read-only
// data folder): the store logs each failure, this toasts it.
#include "engine/Node.h"

namespace game {

class SaveWatch final : public engine::Component {
 public:
  /// The toast shown when a write of the store failed.
  static constexpr const char* kToast = "Progress could not be saved";
  /// Seconds of game time between two toasts while writes keep failing.
  static constexpr double kRepeatSeconds = 10.0;

  void Update() override;
  std::string_view TypeName() const override { return "SaveWatch"; }

 private:
  std::uint64_t seen_ = 0;  // failures from before the scene (a store opened on a full disk) count too
  double lastToastAt_ = -1;
};

}  // namespace game
