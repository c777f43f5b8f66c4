#pragma once
// Request records of the two spawners.
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Node;
}

namespace game {

struct BallGenerateData {
  engine::Ref<engine::Node> parent;
  engine::Vec3 position;
  engine::Vec3 scale;
  engine::Color ballColor{0, 0, 0, 0};
  bool isColorEnable = false;
  std::string name;
  /// Called once the ball is placed and coloured, with nullptr when it could
  /// not be made (its template failed to load).
  std::function<void(engine::Node*)> onPlaced;
};

struct StickGenerateData {
  engine::Ref<engine::Node> parent;
  engine::Vec3 position;
  engine::Vec3 scale;
  engine::Vec3 rotation;  // Euler degrees, applied on top of the template's own
  std::string name;
};

}  // namespace game
