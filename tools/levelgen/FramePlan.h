#pragma once
// Which frame each level is built in: drawn from the run seed and the level
// number (like the archetype plan), among the kinds its archetype lays out in,
// weighted so that no basket cell of `levels validate` gets much more than a
// fifth of the levels.
#include <cstdint>
#include <string>
#include <vector>

#include "Frames.h"

namespace levelgen {

/// The frame kinds an archetype can lay out in (the classic one for any name it does not know).
const std::vector<FrameKind>& FrameKindsFor(const std::string& archetype);

/// The frame of one candidate. Levels 1-10 keep the classic frame; a level
/// whose planned frame keeps failing draws a new one for each later attempt,
/// and from the 49th on takes the classic frame.
Frame FrameFor(std::uint64_t seed, int number, bool challenge, int attempt, const std::string& archetype);

}  // namespace levelgen
