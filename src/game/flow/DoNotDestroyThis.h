#pragma once
// Marks its node to survive scene loads (the game has one scene; kept for the
// scene tools that expect the marker).
#include "engine/Node.h"

namespace game {

class DoNotDestroyThis final : public engine::Component {
 public:
  void Start() override { node()->keepAcrossScenes = true; }
  std::string_view TypeName() const override { return "DoNotDestroyThis"; }
};

}  // namespace game
