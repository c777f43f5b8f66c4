#pragma once
// A run of one level like game::Simulate, that also records where every ball
// and bomb is. The generator uses it to settle balls before a level is judged
// and to draw what happened; judging itself goes through game::Simulate.
#include <string>
#include <vector>

#include "game/scene/Simulator.h"

namespace levelgen {

struct BodyState {
  float x = 0, y = 0;  // level units (the level file's frame)
  float radius = 0;    // level units
  bool coloured = false, counted = false;
  int index = -1;  // its entry in the level file's list (-1 for pieces of a split ball)
};

struct ProbeFrame {
  double time = 0;
  std::vector<BodyState> balls, bombs;  // in spawn order, not file order: see index
};

struct ProbeResult {
  game::SimResult sim;
  float rootScale = 1;            // world units per level unit
  float offsetX = 0, offsetY = 0; // level frame -> construction frame
  std::vector<ProbeFrame> frames; // one per `every` frames, from the build on
};

/// Runs the request (level already written under request.assetRoot) and keeps
/// a snapshot every `every` frames once the level is built. Same globals as
/// game::Simulate: one run at a time per process.
ProbeResult Probe(const game::SimRequest& request, int every);

}  // namespace levelgen
