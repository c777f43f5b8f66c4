#pragma once
// The level designs. Each archetype lays out one idea (or a combination) in
// level units from a random stream and a difficulty, and says which pull order
// it means and which orders it means to lose; the solver checks both.
#include <functional>
#include <string>
#include <vector>

#include "Draft.h"
#include "Rng.h"

namespace levelgen {

struct LevelPlan {
  int number = 1;          // level number (challenge: index)
  bool challenge = false;
  float difficulty = 0;    // 0 (first levels) .. 1 (last levels)
  float radius = 0.5f;     // file Radius of the small balls
  int colours = 2;         // distinct colours to use
  Frame frame;             // the frame to lay out in (FramePlan.h)
  // What the player has been taught by the time this level is played.
  bool bombs = true;
  bool spikes = true;
  bool bigBall = true;
};

using ArchetypeFn = std::function<Draft(Rng&, const LevelPlan&)>;

struct Archetype {
  std::string name;
  ArchetypeFn make;
};

/// Every archetype by name.
const std::vector<Archetype>& Archetypes();
/// The archetype called name; throws std::out_of_range when there is none.
const Archetype& FindArchetype(const std::string& name);

}  // namespace levelgen
