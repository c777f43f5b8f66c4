#pragma once
// Static checks on a draft: the pieces construction will build, as boxes and
// circles in level units, and whether anything overlaps at the start.
#include <string>
#include <vector>

#include "Draft.h"

namespace levelgen {

/// An oriented box: centre, unit axis along its length, half sizes.
struct Box {
  V2 centre;
  V2 axis{1, 0};
  float halfLength = 0, halfThick = 0;
};

/// Distance from p to the box (0 inside).
float DistanceToBox(V2 p, const Box& box);

/// The solid boxes construction makes from the draft's walls (segments and
/// the 1.2 joint at every point), pins, spikes and the basket.
std::vector<Box> WallBoxes(const Draft& d);
std::vector<Box> PinBoxes(const Draft& d);
std::vector<Box> SpikeBoxes(const Draft& d);
std::vector<Box> BasketBoxes(V2 basket);

/// "" when the draft can be built and nothing overlaps by more than tolerance
/// (level units); else the first problem, in words.
std::string CheckDraft(const Draft& d, float tolerance);

}  // namespace levelgen
