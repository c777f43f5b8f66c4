// The climb of the set: the bands levels are held to, the breathers allowed
// late, and what a design may use before it is taught.
#include <gtest/gtest.h>

#include "Archetypes.h"
#include "Curve.h"
#include "FramePlan.h"
#include "Generate.h"

namespace {

using namespace levelgen;

// Samples one level from each fifty: n runs 11, 61, ... 461, ten bands in all. Targets must fall
// strictly from one sample to the next, while the upper edge may stay level but never rise.
TEST(Curve, BandsFallFiftyByFiftyToTheHardestLevels) {
  // Both start at 2, above any share of winning orders, so the first band passes the comparisons
  // with no special case.
  double lastTarget = 2, lastHigh = 2;
  for (int n = 11; n <= 499; n += 50) {
    const ShareBand b = BandFor(n, false, 499, 130);
    EXPECT_LE(b.low, b.target) << n;
    EXPECT_LE(b.target, b.high) << n;
    EXPECT_LT(b.target, lastTarget) << "level " << n << " aims no lower than the fifty before";
    EXPECT_LE(b.high, lastHigh) << n;
    lastTarget = b.target;
    lastHigh = b.high;
  }
  EXPECT_GE(BandFor(30, false, 499, 130).low, 0.45) << "the first fifty wins at least half its orders";
  EXPECT_LE(BandFor(470, false, 499, 130).high, 0.12) << "the last fifty wins about a tenth at most";
  // Challenge numbers count from 0, so 129 is the last of 130 and 0 is the first.
  EXPECT_LE(BandFor(129, true, 499, 130).high, 0.6 * BandFor(0, true, 499, 130).target)
      << "the last challenges keep under 60 % of what the first ones aim at";
  EXPECT_EQ(BandFor(129, true, 499, 130).low, 0) << "a late challenge may win none of its sampled orders";
}

TEST(Curve, LateBreathersAreAtMostOneInTwenty) {
  struct Case {
    int from, to;
  };
  for (const Case c : {Case{101, 499}, Case{51, 499}, Case{51, 150}}) {
    int breathers = 0;
    for (int n = c.from; n <= c.to; ++n) breathers += Breather(n) ? 1 : 0;
    // Multiplying by 20 keeps the limit exact in whole numbers: 101-499 holds 399 levels and
    // allows 19 breathers (380), while 51-150 holds 100 and allows 5.
    EXPECT_LE(20 * breathers, c.to - c.from + 1) << c.from << "-" << c.to;
    EXPECT_GT(breathers, 0) << "some rest is left in " << c.from << "-" << c.to;
  }
}

TEST(Curve, ChallengePinsRise) {
  EXPECT_LE(MaxChallengePins(0, 130), 3) << "the first challenge teaches the budget";
  for (int k = 0; k < 130; ++k) EXPECT_LE(MinChallengePins(k, 130), MaxChallengePins(k, 130)) << k;
  // The ranges at the two ends may touch at one pin count, but may not overlap beyond it.
  EXPECT_LE(MaxChallengePins(10, 130), MinChallengePins(120, 130)) << "the first fifth has no more pins than the last";
}

TEST(Curve, UntaughtNamesWhatADesignMayNotUseYet) {
  struct Case {
    Mechanics used;
    bool grey, bombs, spikes, big;
    std::string expected;
  };
  // The four flags say what is taught, in the order grey, bombs, spikes, big ball. A mechanic is
  // named only when it is used and its flag is false, so grey balls with only grey taught give an
  // empty string.
  const Case cases[] = {
      {{}, false, false, false, false, ""},
      {{.grey = true}, false, true, true, true, "grey balls"},
      {{.grey = true}, true, false, false, false, ""},
      {{.bombs = true}, true, false, true, true, "bombs"},
      {{.spikes = true}, true, true, false, true, "spikes"},
      {{.bigBall = true}, true, true, true, false, "a big ball"},
      {{.grey = true, .bombs = true, .spikes = true, .bigBall = true}, true, true, true, true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Untaught(c.used, c.grey, c.bombs, c.spikes, c.big), c.expected);
}

// Each mechanic's teaching level is the first to use it, and the plan never
// lays out a mechanic before then (challenges count from the level before them).
TEST(Curve, PlannedDesignsUseOnlyWhatIsTaught) {
  struct Case {
    bool challenge;
    int number;
  };
  const Case cases[] = {{false, 1}, {false, 4}, {false, 8}, {false, 9}, {false, 10}, {true, 0}, {true, 1}, {true, 2}, {true, 5}};
  for (const Case& c : cases) {
    // Challenges have their own numbering, so BasicBefore turns one into a basic level number
    // before TaughtBy is asked.
    const Taught taught = TaughtBy(c.challenge ? BasicBefore(c.number) : c.number);
    for (int attempt = 0; attempt < 30; ++attempt) {
      const std::string arch = ArchetypeFor(2026, c.number, c.challenge, attempt, 499);
      // The 100000 keeps challenge k apart from level k in the seed: level 1 mixes in 1, challenge
      // 1 mixes in 100001, far above the last level, 499.
      Rng rng(MixSeed(2026, static_cast<std::uint64_t>(c.number) + (c.challenge ? 100000u : 0u),
                      static_cast<std::uint64_t>(attempt)));
      LevelPlan plan = PlanFor(c.number, c.challenge, rng);
      // The frame depends on the archetype, so the archetype is chosen first and the frame must be
      // in the plan before make lays anything out.
      plan.frame = FrameFor(2026, c.number, c.challenge, attempt, arch);
      const Draft d = FindArchetype(arch).make(rng, plan);
      // A draft with a reason in broken did not lay out, so its mechanics are not judged.
      if (!d.broken.empty()) continue;
      EXPECT_EQ(Untaught(MechanicsOf(d), taught.grey, taught.bombs, taught.spikes, taught.bigBall), "")
          << (c.challenge ? "challenge " : "level ") << c.number << " attempt " << attempt << ": " << arch;
    }
  }
  const char* mechanic[4] = {"grey", "bombs", "spikes", "big ball"};
  const int teach[4] = {kTeachGrey, kTeachBombs, kTeachSpikes, kTeachBigBall};
  // The other half of the rule: a teaching level must really show its mechanic in one of its first
  // ten attempts. The index k ties together the name, the level and the field read below, so all
  // three must keep the same order.
  for (int k = 0; k < 4; ++k) {
    Rng rng(MixSeed(2026, static_cast<std::uint64_t>(teach[k]), 0));
    LevelPlan plan = PlanFor(teach[k], false, rng);
    plan.frame = FrameFor(2026, teach[k], false, 0, ArchetypeFor(2026, teach[k], false, 0, 499));
    bool uses = false;
    for (int attempt = 0; attempt < 10 && !uses; ++attempt) {
      const Draft d = FindArchetype(ArchetypeFor(2026, teach[k], false, attempt, 499)).make(rng, plan);
      const Mechanics m = MechanicsOf(d);
      uses = k == 0 ? m.grey : k == 1 ? m.bombs : k == 2 ? m.spikes : m.bigBall;
    }
    EXPECT_TRUE(uses) << "level " << teach[k] << " teaches " << mechanic[k];
  }
}

}  // namespace
