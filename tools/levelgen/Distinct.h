#pragma once
// The generator's look-alike check: pictures of the accepted levels (see
// game/level/LevelLikeness.h), a candidate too alike to one of them rejected.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/level/LevelLikeness.h"
#include "game/level/LevelPieces.h"
#include "game/level/LevelRecords.h"

namespace levelgen {

/// How alike two levels are, by the measures a player would go by.
struct Alike {
  float picture = 0;  // pictures as construction places them, the better of as drawn and mirrored
  float aligned = 0;  // pictures once the pieces are laid on each other (best shift and mirror)
  float fit = 0;      // every piece has a partner within this distance at the best shift and mirror
};
/// A level with what the comparisons read of it, worked out once.
struct Described {
  game::ReadData record;
  game::pieces::Shape shape;
  game::likeness::Picture picture;
};
Described Describe(const game::ReadData& record);
Alike Compare(const Described& a, const Described& b);
/// A design counts as new only clear of both: pieces further than the clone
/// distance (1 unit) by this margin, pictures under the threshold by this margin.
inline constexpr float kFitMargin = 1.0f, kCloneFit = 1.0f, kPictureMargin = 0.05f;
bool TooAlike(const Alike& alike, float pictureThreshold);
/// TooAlike(Compare(a, b), threshold), cheaper: pieces that cannot come within
/// reach of each other are not aligned, and pictures that far apart as drawn
/// (kAlignedReach under the threshold's margin) are not laid on each other.
bool TooAlike(const Described& a, const Described& b, float pictureThreshold);
inline constexpr float kAlignedReach = 0.15f;

/// Accepted levels of one run, by kind and number.
class Accepted {
 public:
  void Set(bool challenge, int number, const game::ReadData& record);
  void Remove(bool challenge, int number);
  /// A basic level's family (FamilyOf); levels with none set count in none.
  void SetFamily(int number, const std::string& family);
  /// True when one more basic level `number` of this family would pass the
  /// caps: `cap` levels in all, or `perHundred` in the hundred `number` is in.
  bool FamilyFull(const std::string& family, int number, int cap, int perHundred) const;
  /// Basic levels past their family's caps, counted in number order (the
  /// first ones stay); those `remakeable` accepts are returned and removed.
  std::vector<int> TakeFamilyOverflow(int cap, int perHundred, const std::function<bool(int)>& remakeable);
  /// The number of an accepted level of the same kind (other than `number`)
  /// the record is too alike to (TooAlike with `threshold` for pictures), or -1.
  int TooClose(const game::ReadData& record, bool challenge, int number, float threshold) const;
  /// Levels of each kind, in number order, too alike to a lower-numbered one
  /// that stays: of each close pair the first stays. A level `remakeable`
  /// refuses always stays, and any level too alike to it is returned. The
  /// levels returned are removed from the set.
  std::vector<std::pair<bool, int>> TakeLookAlikes(float threshold,
                                                   const std::function<bool(bool, int)>& remakeable);

 private:
  std::map<std::pair<bool, int>, Described> levels_;
  std::map<int, std::string> families_;
};

}  // namespace levelgen
