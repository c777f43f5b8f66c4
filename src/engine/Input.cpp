/*
 * Turns queued pointer events and back presses into component callbacks, once per Dispatch. A
 * press picks its target through the pickers, and that node then receives the drags and the
 * release, wherever the pointer goes.
 */
#include "engine/Input.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/World.h"

namespace engine {

void Input::AddPicker(int priority, PointerPicker picker) {
  pickers_.push_back({priority, std::move(picker)});
  // Lower numbers are asked first; the stable sort keeps registration order among equal
  // priorities.
  std::stable_sort(pickers_.begin(), pickers_.end(), [](auto& a, auto& b) { return a.priority < b.priority; });
}

Node* Input::Pick(Vec2 p) const {
  for (auto& picker : pickers_)
    if (Node* n = picker.fn(p)) return n;
  return nullptr;
}

namespace {
template <class Fn>
void SendTo(Node* target, Fn&& fn) {
  if (!target || target->destroyPending()) return;
  // A callback may add or remove components, so the loop runs over its own list and checks each
  // entry again just before calling it.
  std::vector<Ref<Component>> comps;
  for (auto& c : target->components()) comps.emplace_back(c.get());
  for (auto& r : comps)
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(*c);
}
}  // namespace

void Input::Dispatch(World&) {
  backDown_ = backPending_;
  backPending_ = false;
  if (backDown_ && backInterceptor_ && backInterceptor_()) backDown_ = false;

  std::vector<PointerInput> events;
  // Events pushed by a callback land in the emptied queue and wait for the next Dispatch, leaving
  // this loop's list untouched.
  events.swap(queue_);
  for (const auto& ev : events) {
    position_ = ev.position;
    if (ev.action == PointerAction::Down) {
      if (held_) continue;  // one pointer: a second press is ignored
      held_ = true;
      pressPosition_ = ev.position;
      Node* target = Pick(ev.position);
      pressTarget_ = target;
      PointerEventData data{ev.position, pressPosition_, target, target};
      SendTo(target, [&](Component& c) { c.OnPointerDown(data); });
    } else if (ev.action == PointerAction::Move) {
      // Position already taken; the drag below reads it.
    } else if (ev.action == PointerAction::Up) {
      if (!held_) continue;
      held_ = false;
      Node* target = pressTarget_.get();
      Node* over = Pick(ev.position);
      PointerEventData data{ev.position, pressPosition_, target, over};
      SendTo(target, [&](Component& c) { c.OnPointerUp(data); });
      // A click needs press and release over the same node.
      if (target && over == target) SendTo(target, [&](Component& c) { c.OnPointerClick(data); });
      pressTarget_ = nullptr;
    }
  }
  // The held pointer drags its press target every frame.
  if (held_) {
    // Runs without any Move event too, so a fresh press already gets a drag in the same step.
    Node* target = pressTarget_.get();
    PointerEventData data{position_, pressPosition_, target, nullptr};
    SendTo(target, [&](Component& c) { c.OnDrag(data); });
  }
}

}  // namespace engine
