#pragma once
// Places two side objects symmetrically, at a distance that follows the width
// of the interface canvas (wider screens push them further out).
#include <utility>

#include "engine/Routine.h"
#include "engine/ui/RectTransform.h"

namespace game {

class GeneralReference final : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> canvas;  // the root canvas
  float _side = 0;                            // half-distance, world units
  engine::Ref<engine::Node> left, right;

  /// Half-distance for a canvas width: 61.70335 ln(w) - 393.8989.
  static float SideForWidth(float width);
  /// Width and height of canvas's rectangle (0, 0 without one).
  std::pair<float, float> Get_Canvas_Width_Height() const;
  /// Waits 0.02 s for the canvas's final size, then places left and right.
  engine::Routine Place();

  void Start() override { StartCoroutine(Place()); }
  std::string_view TypeName() const override { return "GeneralReference"; }
};

}  // namespace game
