#include "game/popups/GeneralReference.h"

#include <cmath>

#include "engine/Node.h"

namespace game {

float GeneralReference::SideForWidth(float width) { return 61.70335f * std::log(width) - 393.8989f; }

std::pair<float, float> GeneralReference::Get_Canvas_Width_Height() const {
  auto* rect = canvas.get();
  if (!rect) return {0, 0};
  engine::Vec2 size = rect->Size();
  return {size.x, size.y};
}

engine::Routine GeneralReference::Place() {
  co_await engine::WaitSeconds{0.02f};
  float width = Get_Canvas_Width_Height().first;
  // ln of nothing is no distance: leave the objects where the scene put them.
  if (width <= 0) co_return;
  _side = SideForWidth(width);
  engine::Node* l = left.get();
  if (!l) co_return;
  engine::Vec3 p = l->position();
  l->SetPosition({-_side, p.y, p.z});
  if (engine::Node* r = right.get()) r->SetPosition({_side, p.y, p.z});
}

}  // namespace game
