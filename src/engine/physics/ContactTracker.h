#pragma once
// Internal: turns each step's set of touching pairs into enter / stay / exit
// events by diffing it against the previous step's set.
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine::physics::detail {

/// One touching contact found after a step (several may name the same pair).
struct Touch {
  BodyId a{};  // contact: lower index; trigger pair: the trigger
  BodyId b{};
  bool trigger = false;
  float distance = 0;  // signed, <= 0; the deepest one names the pair
  PVec3 point{};
  PVec3 normal{};
};

class ContactTracker {
 public:
  /// Replaces the touching set with `touching` (any order, duplicates allowed)
  /// and appends the events this causes to `events`, in pair order. `touching`
  /// comes back empty, holding the old set's storage for the next step.
  void update(std::vector<Touch>& touching, std::vector<PhysicsEvent>& events);
  /// Drops the pairs of a removed body without exit events.
  void forget(BodyId id);
  /// Pairs touching after the last update.
  std::size_t pairCount() const { return pairs_.size(); }

 private:
  std::vector<Touch> pairs_;  // sorted by pair, one entry each
  // Scratch kept between steps: the pair key of each touch as it came, the
  // order that sorts them, and the touches left after merging.
  std::vector<std::uint64_t> keys_, lastKeys_;
  std::vector<std::uint32_t> order_;
  std::vector<std::uint64_t> packed_;
  std::vector<Touch> unique_;
  bool SortPacked();
};

}  // namespace engine::physics::detail
