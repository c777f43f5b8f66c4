#include "game/scene/HintSweep.h"

#include <cstdio>

namespace game {

namespace {

constexpr float kWindowFast = 1.0f / 144, kWindowSlow = 1.0f / 30, kVsync60 = 1.0f / 60;

// Seven paces (six steady ones from a quick player to a slow one, and an
// uneven one) against three kinds of window frames (any rate from 144 Hz to
// 30 Hz, a steady 60 Hz, a slow machine's 60-30 Hz). 7 and 3 share no factor,
// so runs 1-21 meet every pair once; every run has its own seed.
std::vector<SweepRun> Build() {
  struct Pace {
    float gap, gapMax;
  };
  const Pace paces[] = {{0.3f, 0}, {0.6f, 0}, {1.0f, 0}, {1.5f, 0}, {2.2f, 0}, {3.0f, 0}, {0.3f, 3.0f}};
  struct Frames {
    float min, max;
  };
  const Frames frames[] = {{kWindowFast, kWindowSlow}, {kVsync60, kVsync60}, {kVsync60, kWindowSlow}};
  std::vector<SweepRun> out;
  out.push_back({1, 1.0f, 0, 0, 0});
  for (int i = 1; i <= 21; ++i) {
    const Pace& p = paces[i % 7];
    const Frames& f = frames[i % 3];
    out.push_back({static_cast<std::uint64_t>(i + 1), p.gap, p.gapMax, f.min, f.max});
  }
  return out;
}

std::vector<SweepRun> BuildMargin() {
  std::vector<SweepRun> out;
  for (std::uint64_t seed = 2; seed <= 20; ++seed) out.push_back({seed, 1.0f, 0, 0, 0});
  for (float gap : {1.5f, 2.0f, 2.5f, 3.0f})
    for (std::uint64_t seed = 1; seed <= 3; ++seed) out.push_back({seed, gap, 0, 0, 0});
  std::uint64_t seed = 30;
  for (float gap : {0.45f, 0.8f, 1.25f, 1.75f, 2.0f, 2.5f, 2.75f})
    out.push_back({seed++, gap, 0, kWindowFast, kWindowSlow});
  return out;
}

std::string Seconds(float s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(s));
  return buf;
}

std::string Frame(float s) {
  if (s <= 0) return "?";
  char buf[32];
  std::snprintf(buf, sizeof buf, "1/%.0f", 1.0 / static_cast<double>(s));
  return buf;
}

}  // namespace

const std::vector<SweepRun>& HintSweep() {
  static const std::vector<SweepRun> runs = Build();
  return runs;
}

const std::vector<SweepRun>& AcceptanceMargin() {
  static const std::vector<SweepRun> runs = BuildMargin();
  return runs;
}

void ApplySweepRun(const SweepRun& run, int pulls, float settleSeconds, SimRequest& req) {
  req.seed = run.seed;
  req.gap = run.gap;
  req.gapMax = run.gapMax;
  req.frameMin = run.frameMin;
  req.frameMax = run.frameMax;
  const float slowest = run.gapMax > run.gap ? run.gapMax : run.gap;
  req.maxSeconds = slowest * static_cast<float>(pulls + 1) + settleSeconds;
}

std::string Describe(const SweepRun& run) {
  std::string out = "seed " + std::to_string(run.seed) + ", pulls ";
  out += run.gapMax > run.gap ? Seconds(run.gap) + "-" + Seconds(run.gapMax) + " s apart at random"
                              : Seconds(run.gap) + " s apart";
  if (run.frameMin <= 0)
    out += ", headless frames";
  else if (run.frameMax > run.frameMin)
    out += ", frames " + Frame(run.frameMin) + "-" + Frame(run.frameMax) + " s";
  else
    out += ", frames " + Frame(run.frameMin) + " s";
  return out;
}

}  // namespace game
