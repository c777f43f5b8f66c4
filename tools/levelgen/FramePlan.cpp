#include "FramePlan.h"

#include <map>

#include "Rng.h"

namespace levelgen {

namespace {

using K = FrameKind;

constexpr int kClassicFrom = 48;  // of the 80 candidates a level may try

// Weights per kind. Their basket cells once fitted, in the middle column:
// deep at the bottom, classic a row up (both three in five of the time, else
// one column out), raised two rows up; side one column out and room two out
// in classic's row; tower one and corner two out in deep's. Off-centre kinds
// split over the two mirror sides. A full set comes to at most a fifth per
// cell (FramesTest checks the plan). The kinds that fail most (raised, tower,
// room) weigh more, since their levels fall back to others.
float Weight(FrameKind k) {
  switch (k) {
    case K::Classic:
      return 0.10f;
    case K::Deep:
      return 0.10f;
    case K::Raised:
      return 0.14f;
    case K::Side:
      return 0.16f;
    case K::Corner:
      return 0.14f;
    case K::Tower:
      return 0.16f;
    case K::Room:
      return 0.18f;
  }
  return 0.1f;
}

const std::vector<FrameKind> kAll{K::Classic, K::Deep, K::Raised, K::Side, K::Corner, K::Tower, K::Room};
// Mirror-image designs need the basket on the middle line.
const std::vector<FrameKind> kCentred{K::Classic, K::Deep, K::Raised};
// Three tiers need the full height; two storeys also a funnel no higher than a centred one's.
const std::vector<FrameKind> kTall{K::Classic, K::Deep, K::Side, K::Corner, K::Tower};
const std::vector<FrameKind> kStoreys{K::Classic, K::Deep, K::Tower};
// Designs laid out in the classic frame and moved up or down into another.
const std::vector<FrameKind> kShifted{K::Classic, K::Deep, K::Raised};
// The big ball's chamber stands too high to go up.
const std::vector<FrameKind> kLow{K::Classic, K::Deep};
const std::vector<FrameKind> kClassic{K::Classic};

}  // namespace

const std::vector<FrameKind>& FrameKindsFor(const std::string& archetype) {
  static const std::map<std::string, const std::vector<FrameKind>*> table{
      {"drop", &kAll},          {"twin", &kAll},          {"spike-pit", &kAll},          {"grey-shaft", &kAll},   {"bomb-grey", &kAll},
      {"bomb-pocket", &kAll},   {"grey-relay", &kAll},    {"deflect-grey", &kAll}, {"tower", &kTall},
      {"cup-mix", &kAll},       {"gauntlet", &kAll},      {"split", &kAll},        {"storey", &kStoreys},
      {"mirror", &kCentred},    {"double-bomb", &kCentred},
      {"gates", &kShifted},     {"mixer", &kShifted},     {"bomb-ramp", &kShifted}, {"deflector", &kShifted},
      {"trapdoor", &kShifted},  {"big-ball", &kLow},  {"big-drop", &kLow},  {"big-bomb", &kLow},  {"diagonal", &kShifted},  {"spike-split", &kLow},
  };
  const auto it = table.find(archetype);
  return it == table.end() ? kClassic : *it->second;
}

Frame FrameFor(std::uint64_t seed, int number, bool challenge, int attempt, const std::string& archetype) {
  if (!challenge && number <= 10) return MakeFrame(K::Classic, 1, 0);
  // The planned frame for the first attempts, then a new draw for each.
  const std::uint64_t key = static_cast<std::uint64_t>(number) + (challenge ? 100000u : 0u);
  Rng rng(MixSeed(seed, key, attempt < 16 ? 0xF4A3u : 0xF4A3u + static_cast<std::uint64_t>(attempt)));
  const std::vector<FrameKind>& kinds = FrameKindsFor(archetype);
  // The fallback draws weigh the centred classic and deep kinds less: those
  // take the most levels already, being the easiest to fit.
  auto weight = [attempt](FrameKind k) {
    const bool easy = k == K::Classic || k == K::Deep;
    return attempt >= 16 && easy ? Weight(k) / 3 : Weight(k);
  };
  float total = 0;
  for (FrameKind k : kinds) total += weight(k);
  float x = rng.Uniform(0, total);
  FrameKind pick = kinds.back();
  for (FrameKind k : kinds) {
    if (x < weight(k)) {
      pick = k;
      break;
    }
    x -= weight(k);
  }
  const int side = rng.Chance(0.5f) ? 1 : -1;
  // The last resort of a level that keeps failing: the frame every design fits.
  if (attempt >= kClassicFrom) pick = K::Classic;
  return MakeFrame(pick, side, rng.Uniform(0, 1));
}

}  // namespace levelgen
