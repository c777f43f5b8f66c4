#pragma once
// A pin that must stay in, added to a finished design: a bomb on a shelf (a
// short cup closed by a pin) over the way to the basket. Pulled, it drops the
// bomb into the funnel, where it reaches the basket or the balls and the level
// is lost. It makes a level's budget smaller than its pins and its pull
// orders less forgiving, without touching the design itself.
#include <vector>

#include <string>

#include "Draft.h"
#include "Solver.h"

namespace levelgen {

/// A place a ball was during a winning run (level units), with its body radius.
struct PathPoint {
  V2 pos;
  float radius = 0;
};

/// Adds the shelf where neither the draft's pieces nor the balls' paths come
/// near it, as high as there is room and as near the basket's column as it
/// can; the frame's box is the bounding box of walls[0]. Returns the shelf's
/// pin index, or -1 (draft unchanged) when there is no such place.
int AddBombShelf(Draft& draft, const std::vector<PathPoint>& paths);

/// Gives a judged design whose win pulls every pin a shelf and judges it again
/// as a whole; on success draft and verdict are the shelved ones. `sims` counts
/// the simulations, `why` says what stopped it.
/// `unsettled` is the design as laid out, before judging settled `draft`.
bool AddShelf(Draft& draft, const Draft& unsettled, Verdict& verdict, const JudgeOptions& options,
              Workspace& workspace, int& sims, std::string& why);

}  // namespace levelgen
