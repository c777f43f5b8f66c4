#pragma once
// How the set climbs: the share of full-length pull orders a level may win by
// where it stands, the few easy levels allowed late, the pins a challenge
// takes, and what a level may use by the time it is played.
#include <string>

#include "Draft.h"

namespace levelgen {

/// The share of full-length orders (every pin; a challenge's moves) a level
/// may win: [low, high], and the target a level picks its candidate by.
struct ShareBand {
  double low = 0, target = 0, high = 1;
  bool Holds(double share) const { return share >= low && share <= high; }
};
ShareBand BandFor(int number, bool challenge, int basicCount, int challengeCount);

/// A basic level past the first hundred (two pins) or the first fifty (won by
/// one pin) that may still be that easy: one in 25.
bool Breather(int number);
/// The fewest and most pins a challenge may have: the first teaches the
/// budget with few pins, and the pins rise over the set.
int MinChallengePins(int index, int challengeCount);
int MaxChallengePins(int index, int challengeCount);

struct Mechanics {
  bool grey = false, bombs = false, spikes = false, bigBall = false;
};
Mechanics MechanicsOf(const Draft& d);
/// What a design uses that has not been taught (empty: nothing).
std::string Untaught(const Mechanics& used, bool grey, bool bombs, bool spikes, bool bigBall);

/// A level's family: the same parts in the same arrangement (archetype and
/// frame), the same size (pins) and the same winning pattern (pulls, and what
/// they deal with). A family holds at most kFamilyCap basic levels, and at
/// most kFamilyPerHundred of any hundred.
std::string FamilyOf(const Draft& d, int moves);
inline constexpr int kFamilyCap = 15, kFamilyPerHundred = 5;

}  // namespace levelgen
