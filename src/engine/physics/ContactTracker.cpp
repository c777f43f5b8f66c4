#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <cstdint>

namespace engine::physics::detail {
namespace {

// Pairs in order of (a, b, trigger), each id by index then generation.
std::uint64_t key(BodyId id) { return (static_cast<std::uint64_t>(id.index) << 32) | id.generation; }
bool pairBefore(const Touch& x, const Touch& y) {
  if (x.a != y.a) return key(x.a) < key(y.a);
  if (x.b != y.b) return key(x.b) < key(y.b);
  return x.trigger < y.trigger;
}

PhysicsEvent eventOf(const Touch& t, EventType type) {
  return {.type = type, .a = t.a, .b = t.b, .point = t.point, .normal = t.normal};
}

}  // namespace

// Sorts by (pair, arrival) as plain integers when the indices fit in one word
// (they always do in a level): 20 bits per body index, 24 for the arrival.
bool ContactTracker::SortPacked() {
  constexpr std::uint64_t kBody = 1u << 20, kArrival = 1u << 24;
  if (keys_.size() >= kArrival) return false;
  packed_.clear();
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const std::uint64_t a = keys_[i] >> 32, b = keys_[i] & 0xffffffffu;
    if (a >= kBody || b >= kBody) return false;
    packed_.push_back((a << 44) | (b << 24) | i);
  }
  std::sort(packed_.begin(), packed_.end());
  for (std::size_t i = 0; i < packed_.size(); ++i) order_[i] = static_cast<std::uint32_t>(packed_[i] & (kArrival - 1));
  return true;
}

void ContactTracker::update(std::vector<Touch>& touching, std::vector<PhysicsEvent>& events) {
  // One entry per pair, in pair order: the deepest contact of all its
  // manifolds (on a tie, the one found first). Live bodies have one
  // generation each, so the indices order the pairs; the manifolds come in
  // the same order step after step, so last step's order usually serves.
  keys_.clear();
  for (const Touch& t : touching) keys_.push_back((static_cast<std::uint64_t>(t.a.index) << 32) | t.b.index);
  if (keys_ != lastKeys_) {
    order_.resize(keys_.size());
    if (!SortPacked()) {
      for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
      std::sort(order_.begin(), order_.end(),
                [this](std::uint32_t x, std::uint32_t y) { return keys_[x] != keys_[y] ? keys_[x] < keys_[y] : x < y; });
    }
    lastKeys_ = keys_;
  }
  unique_.clear();
  for (std::size_t i = 0; i < order_.size();) {
    std::size_t deepest = order_[i], j = i + 1;
    for (; j < order_.size() && keys_[order_[j]] == keys_[order_[i]]; ++j)
      if (touching[order_[j]].distance < touching[deepest].distance) deepest = order_[j];
    unique_.push_back(touching[deepest]);
    i = j;
  }
  touching.swap(unique_);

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

// erase_if keeps the remaining order, which the next merge relies on.
void ContactTracker::forget(BodyId id) {
  std::erase_if(pairs_, [&](const Touch& t) { return t.a == id || t.b == id; });
}

}  // namespace engine::physics::detail
