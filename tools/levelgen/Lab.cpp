// Experiments with the real game pieces, for tuning archetypes (not shipped).
#include "Lab.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Draft.h"
#include "Modules.h"
#include "Picture.h"
#include "Probe.h"
#include "Workspace.h"

namespace levelgen {


int RunLab(const std::string& assets, const std::string& which, float radius, int count, const std::string& png) {
  Draft d;
  AddFrame(d);
  if (which == "capacity") {
    d.Wall({{-1.9f, 6}, {-1.9f, -5.8f}});
    d.Wall({{1.9f, 6}, {1.9f, -5.8f}});
    d.Pin({-1.9f, -5.5f}, {5.0f, -5.5f});
    // The step is one body's diameter plus a 0.04 gap, so neighbours start apart. A body of 0.3
    // gives a step of 0.64 and 4 balls in a row, the first at x -0.96, which centres the row on 0.
    const float body = radius * kBallBody, step = 2 * body + 0.04f;
    int perRow = static_cast<int>((2.6f) / step);
    // Lifts the first row clear of the pin's upper face by 0.01, so no ball starts inside it.
    float y = -5.5f + kPinHalf + body + 0.01f;
    for (int i = 0; i < count; ++i) {
      int row = i / perRow, col = i % perRow;
      float x0 = -(perRow - 1) * step / 2;
      d.balls.push_back({{x0 + col * step, y + row * step}, radius, i % 3, false});
    }
    d.intended = {0};
  }
  if (which == "big" || which == "split") {
    // A big ball on a pin over the basket; "split" puts a spike block in between.
    d.Wall({{-2.6f, 6}, {-2.6f, 0}});
    d.Wall({{2.6f, 6}, {2.6f, 0}});
    d.Pin({-2.6f, 0.3f}, {5.0f, 0.3f});
    d.balls.push_back({{0, 0.3f + kPinHalf + 1.8f + 0.01f}, 2.0f, 1, false});
    if (which == "split") {
      // The spikes sit left of centre, under one side of the ball, and the two slanted walls below
      // lead towards a gap around the middle.
      d.spikes.push_back({{-1.5f, -3.0f}, {1.0f, 0.5f}});
      d.Wall({{-6.9f, -3.0f}, {-1.6f, -6.0f}});
      d.Wall({{6.9f, -3.0f}, {1.6f, -6.0f}});
    }
    d.intended = {0};
  }
  // The same record is staged for the run and later drawn, so picture and measurement show one
  // level.
  game::ReadData rec = ToRecord(d, d.intended, 0);
  Workspace ws(assets);
  auto req = ws.Stage(rec, false, 5);
  req.pulls = {1};
  req.maxSeconds = 12;
  auto r = Probe(req, 25);
  std::printf("%s\n", game::ToJson(r.sim).c_str());
  if (!r.frames.empty()) {
    const auto& f = r.frames.back();
    // Starts below the play area; -99 in the printout means the last frame held no balls.
    float top = -99;
    for (const auto& b : f.balls)
      if (b.y > top) top = b.y;
    std::printf("radius %.2f count %d: outcome %s counted %d/%d top ball y %.2f t %.2f\n", radius, count,
                r.sim.outcome.c_str(), r.sim.counted, r.sim.totalBalls, top, r.sim.simSeconds);
  }
  if (!png.empty()) DrawLevel(rec, r.frames, png);
  // The result is 0 whatever the outcome, which is reported only in the printed text.
  return 0;
}

}  // namespace levelgen
