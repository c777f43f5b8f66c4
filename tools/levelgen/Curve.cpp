#include "Curve.h"

#include <algorithm>

namespace levelgen {

namespace {
// Per fifty of basic levels: the band a level's share must fall in, and the
// target it is picked by. Each fifty's band lies under the one before, so
// their averages fall while leaving room for the quantised shares of few pins.
constexpr double kLow[10] = {0.45, 0.35, 0.28, 0.22, 0.17, 0.12, 0.08, 0.04, 0.0, 0.0};
constexpr double kTarget[10] = {0.70, 0.56, 0.48, 0.41, 0.35, 0.29, 0.23, 0.17, 0.11, 0.05};
constexpr double kHigh[10] = {1.0, 0.80, 0.68, 0.60, 0.52, 0.45, 0.38, 0.32, 0.24, 0.12};
}  // namespace

ShareBand BandFor(int number, bool challenge, int basicCount, int challengeCount) {
  if (challenge) {
    const double t = challengeCount > 1 ? std::clamp(number / double(challengeCount - 1), 0.0, 1.0) : 0.0;
    // Narrower towards the end, where a sample of 24 orders counts in steps of 4 %.
    const double target = 0.20 - 0.15 * t;
    return {std::max(0.0, target - 0.08), target, target + 0.10 - 0.06 * t};
  }
  // The last fifty of a shorter set is its hardest: scale to ten fifties.
  const int f = std::clamp((number - 1) * 10 / std::max(1, basicCount), 0, 9);
  // Teaching levels keep their one idea whatever its share.
  if (number <= 10) return {0, kTarget[0], 1};
  return {kLow[f], kTarget[f], kHigh[f]};
}

bool Breather(int number) { return number % 25 == 12; }

int MinChallengePins(int index, int challengeCount) {
  return 5 * index >= 4 * challengeCount ? 4 : 2;
}
int MaxChallengePins(int index, int challengeCount) {
  if (index == 0) return 3;
  return 5 * index < challengeCount ? 4 : 64;
}

Mechanics MechanicsOf(const Draft& d) {
  Mechanics m;
  for (const auto& b : d.balls) {
    m.grey = m.grey || b.grey;
    m.bigBall = m.bigBall || b.radius >= 2;
  }
  m.bombs = !d.bombs.empty();
  m.spikes = !d.spikes.empty();
  return m;
}

std::string Untaught(const Mechanics& used, bool grey, bool bombs, bool spikes, bool bigBall) {
  if (used.grey && !grey) return "grey balls";
  if (used.bombs && !bombs) return "bombs";
  if (used.spikes && !spikes) return "spikes";
  if (used.bigBall && !bigBall) return "a big ball";
  return "";
}

std::string FamilyOf(const Draft& d, int moves) {
  const Mechanics m = MechanicsOf(d);
  std::string key = d.archetype + "/" + FrameName(d.frame.kind) + "/" + std::to_string(d.pins.size()) + "p" +
                    std::to_string(moves) + "m/";
  key += m.grey ? "g" : "";
  key += m.bombs ? "b" : "";
  key += m.spikes ? "s" : "";
  key += m.bigBall ? "B" : "";
  return key;
}

}  // namespace levelgen
