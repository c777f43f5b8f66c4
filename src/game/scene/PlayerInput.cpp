/*
 * Finds where a finger would reach a pin or a button and queues pointer events there. The point
 * finders ask the input picker what lies at a screen point and give up if something else is hit;
 * the tap and press functions push a down and an up at the point found. A result of true therefore
 * means the events were queued, not that the game has reacted to them.
 */
#include "game/scene/PlayerInput.h"

#include <algorithm>
#include <optional>
#include <set>

#include "engine/Camera.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelDataManager.h"
#include "game/play/StickController.h"

namespace game {

namespace {

// Skips pins already marked for destruction, so a pin that is on its way out counts as gone.
StickController* FindPin(engine::World& w, int id) {
  for (auto* stick : w.FindObjectsOfType<StickController>())
    if (stick->ID == id && !stick->destroyPending()) return stick;
  return nullptr;
}

// The walk starts at n itself, so a node counts as being within itself.
bool IsWithin(const engine::Node* n, const engine::Node* ancestor) {
  for (; n; n = n->parent())
    if (n == ancestor) return true;
  return false;
}

// An inactive node hides its whole subtree from the search. Children are tried before the node's
// own name, so the deepest match on a branch wins.
engine::Node* FindShownUnder(engine::Node* n, std::string_view name) {
  if (!n->activeSelf()) return nullptr;
  // Later children draw over earlier ones: look at them first.
  const auto& kids = n->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (engine::Node* hit = FindShownUnder(*it, name)) return hit;
  return n->name() == name ? n : nullptr;
}

}  // namespace

std::optional<engine::Vec2> PinTapPoint(engine::World& w, int id) {
  StickController* stick = FindPin(w, id);
  auto* gm = GameManager::Inst();
  if (!stick || stick->_isStickMove || !gm || !gm->mainCam) return std::nullopt;
  engine::Node* pin = stick->node();
  // Along the pin from its middle outwards, both ways, until a point is uncovered.
  for (int i = 0; i <= 18; ++i) {
    // Steps of 0.025 reach 0.45 of the pin's local length each way. Step 0 tests the middle, and
    // step 2 tests 0.05 and then -0.05.
    float t = static_cast<float>(i) * 0.025f;
    for (float sign : {1.0f, -1.0f}) {
      engine::Vec3 p = pin->TransformPoint({0, t * sign, 0});
      engine::Vec3 s = gm->mainCam->WorldToScreenPoint(p);
      engine::Vec2 screen{s.x, s.y};
      // The pin's own node must be the hit; a blocker or another pin in front sends the search on
      // to the next point.
      if (w.input().Pick(screen) == pin) return screen;
    }
  }
  return std::nullopt;
}

bool TapPin(engine::World& w, int id) {
  std::optional<engine::Vec2> at = PinTapPoint(w, id);
  if (!at) return false;
  w.input().Push(engine::PointerAction::Down, *at);
  w.input().Push(engine::PointerAction::Up, *at);
  return true;
}

std::vector<int> SolutionPulls() {
  // The set sorts the ids and drops repeats: steps naming 3, 1, 3 give 1, 3. The order of the hint
  // steps is lost.
  std::set<int> ids;
  for (const auto& step : LevelDataManager::levelData.TutorialData) ids.insert(step.Id);
  return {ids.begin(), ids.end()};
}

std::optional<engine::Vec2> ButtonPressPoint(engine::World& w, engine::Node* button) {
  if (!button || !button->activeInHierarchy()) return std::nullopt;
  auto* b = button->GetComponent<engine::Button>();
  auto* rt = button->GetComponent<engine::RectTransform>();
  if (!b || !b->interactable || !rt) return std::nullopt;
  engine::Vec2 screen = engine::CanvasToScreen(rt->CanvasRect().Center());
  engine::Node* hit = w.input().Pick(screen);
  // The picker may return a child of the button, such as its label, so a hit on a descendant
  // counts too.
  if (!hit || !IsWithin(hit, button)) return std::nullopt;
  return screen;
}

bool CanPress(engine::World& w, engine::Node* button) { return ButtonPressPoint(w, button).has_value(); }

bool PressButton(engine::World& w, engine::Node* button) {
  std::optional<engine::Vec2> at = ButtonPressPoint(w, button);
  if (!at) return false;
  engine::Vec2 screen = *at;
  w.input().Push(engine::PointerAction::Down, screen);
  w.input().Push(engine::PointerAction::Up, screen);
  return true;
}

engine::Node* FindShown(engine::World& w, std::string_view name) {
  // Canvases from the top-most down (adverts draw over the game's own canvas).
  std::vector<std::pair<int, engine::Node*>> canvases;
  for (engine::Node* root : w.roots())
    if (auto* c = root->GetComponent<engine::Canvas>(); c && root->activeSelf()) canvases.push_back({c->sortingOrder, root});
  // A stable sort keeps canvases of equal sortingOrder in the order the world lists its roots.
  std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& [order, canvas] : canvases)
    if (engine::Node* hit = FindShownUnder(canvas, name)) return hit;
  return nullptr;
}

}  // namespace game
