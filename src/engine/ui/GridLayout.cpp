/*
 * Places children in cells by writing their RectTransform anchors, position and size, worked out
 * afresh on every Update.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void GridLayoutGroup::Arrange() {
  auto* own = node()->GetComponent<RectTransform>();
  if (!own) return;
  const int columns = std::max(1, constraintCount);
  const float width = own->Size().x;
  const float used = static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * spacing.x;
  // Negative when the columns are wider than the rectangle, so they overflow both sides equally.
  const float left = (width - used) * 0.5f;
  int index = 0;
  for (Node* child : node()->children()) {
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt || !child->activeSelf()) continue;
    // With 2 columns, index 3 gives column 1, row 1; skipped children use up no index, so they
    // leave no gap.
    const int column = index % columns, row = index / columns;
    rt->Set({0, 1}, {0, 1},
            {left + static_cast<float>(column) * (cellSize.x + spacing.x),
             -(paddingTop + static_cast<float>(row) * (cellSize.y + spacing.y))},
            cellSize, {0, 1});
    ++index;
  }
}

}  // namespace engine
