/*
 * Recurses through a node and its descendants, flipping interactable on each Button; a null root
 * does nothing.
 */
#include "game/flow/ButtonLock.h"

#include "engine/Node.h"
#include "engine/ui/Widgets.h"

namespace game {

void LockButtons(engine::Node* root, bool locked) {
  if (!root) return;
  if (auto* b = root->GetComponent<engine::Button>()) b->interactable = !locked;
  for (engine::Node* child : root->children()) LockButtons(child, locked);
}

}  // namespace game
