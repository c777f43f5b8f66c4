#include "Probe.h"

#include "engine/World.h"
#include "game/level/GridManager.h"
#include "game/play/GemController.h"
#include "game/play/Hazards.h"

namespace levelgen {

ProbeResult Probe(const game::SimRequest& req, int every) {
  ProbeResult out;
  std::int64_t frames = 0;
  bool framed = false;
  auto observe = [&](engine::World& w) {
    auto* grid = game::GridManager::Inst();
    if (!grid) return;
    if (!framed) {
      framed = true;
      if (grid->thisTrans) out.rootScale = grid->thisTrans->localScale().x;
      out.offsetX = grid->offSet.x;
      out.offsetY = grid->offSet.y;
    }
    if (every <= 0 || ++frames % every != 0) return;
    ProbeFrame f;
    f.time = w.time().time;
    const float s = out.rootScale != 0 ? out.rootScale : 1;
    auto toLevel = [&](engine::Node* n, float unitRadius, BodyState& b) {
      engine::Vec3 p = n->position();
      b.x = p.x / s - out.offsetX;
      b.y = p.y / s - out.offsetY;
      b.radius = unitRadius * n->lossyScale().x / s;
      // Construction names each ball and bomb after its place in the file.
      const std::string& name = n->name();
      b.index = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos ? std::stoi(name) : -1;
    };
    for (auto& g : grid->allBalls) {
      auto* ball = g.get();
      if (!ball) continue;
      BodyState b;
      toLevel(ball->node(), 0.5f, b);
      b.coloured = ball->IsEnable;
      b.counted = ball->IsEnter;
      f.balls.push_back(b);
    }
    for (auto* bomb : w.FindObjectsOfType<game::BombController>()) {
      if (bomb->destroyPending()) continue;
      BodyState b;
      toLevel(bomb->node(), 0.5f, b);
      f.bombs.push_back(b);
    }
    out.frames.push_back(std::move(f));
  };
  out.sim = game::Simulate(req, observe);
  return out;
}

}  // namespace levelgen
