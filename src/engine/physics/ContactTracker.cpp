#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <cstdint>

namespace engine::physics::detail {
namespace {

// Pairs in order of (a, b, trigger), each id by index then generation.
std::uint64_t key(BodyId id) { return (static_cast<std::uint64_t>(id.index) << 32) | id.generation; }
bool samePair(const Touch& x, const Touch& y) { return x.a == y.a && x.b == y.b && x.trigger == y.trigger; }
bool pairBefore(const Touch& x, const Touch& y) {
  if (x.a != y.a) return key(x.a) < key(y.a);
  if (x.b != y.b) return key(x.b) < key(y.b);
  return x.trigger < y.trigger;
}

PhysicsEvent eventOf(const Touch& t, EventType type) {
  return {.type = type, .a = t.a, .b = t.b, .point = t.point, .normal = t.normal};
}

}  // namespace

void ContactTracker::update(std::vector<Touch>& touching, std::vector<PhysicsEvent>& events) {
  // One entry per pair: the deepest contact of all its manifolds.
  std::sort(touching.begin(), touching.end(), [](const Touch& x, const Touch& y) {
    if (!samePair(x, y)) return pairBefore(x, y);
    return x.distance < y.distance;
  });
  touching.erase(std::unique(touching.begin(), touching.end(), samePair), touching.end());

  auto prev = pairs_.begin();
  auto next = touching.begin();
  while (prev != pairs_.end() || next != touching.end()) {
    if (next == touching.end() || (prev != pairs_.end() && pairBefore(*prev, *next))) {
      events.push_back({.type = prev->trigger ? EventType::TriggerExit : EventType::ContactExit,
                        .a = prev->a,
                        .b = prev->b});
      ++prev;
    } else if (prev == pairs_.end() || pairBefore(*next, *prev)) {
      events.push_back(eventOf(*next, next->trigger ? EventType::TriggerEnter : EventType::ContactEnter));
      ++next;
    } else {
      // Triggers report no stay: only the edges matter to them.
      if (!next->trigger) events.push_back(eventOf(*next, EventType::ContactStay));
      ++prev;
      ++next;
    }
  }
  pairs_.swap(touching);
  touching.clear();
}

void ContactTracker::forget(BodyId id) {
  std::erase_if(pairs_, [&](const Touch& t) { return t.a == id || t.b == id; });
}

}  // namespace engine::physics::detail
