#pragma once
// Level-end popups hold their buttons for a moment after they open (the
// interface blocker is up). The buttons show it: they are not interactable,
// which the renderer draws dimmed, until the hold ends.
namespace engine {
class Node;
}

namespace game {

/// Sets every button under `root` (itself included) to locked (not interactable) or lit.
void LockButtons(engine::Node* root, bool locked);

}  // namespace game
