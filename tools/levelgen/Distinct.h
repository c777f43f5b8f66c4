#pragma once
// The generator's look-alike check: pictures of the accepted levels (see
// game/level/LevelLikeness.h), a candidate too alike to one of them rejected.
#include <functional>
#include <map>
#include <vector>

#include "game/level/LevelLikeness.h"
#include "game/level/LevelRecords.h"

namespace levelgen {

/// Accepted levels of one run, by kind and number.
class Accepted {
 public:
  void Set(bool challenge, int number, const game::ReadData& record);
  void Remove(bool challenge, int number);
  /// The number of an accepted level of the same kind (other than `number`)
  /// that the record is at least `threshold` alike to, or -1.
  int TooClose(const game::ReadData& record, bool challenge, int number, float threshold) const;
  /// Levels of each kind, in number order, too alike to a lower-numbered one
  /// that stays: of each close pair the first stays. A level `remakeable`
  /// refuses always stays, and any level too alike to it is returned. The
  /// levels returned are removed from the set.
  std::vector<std::pair<bool, int>> TakeLookAlikes(float threshold,
                                                   const std::function<bool(bool, int)>& remakeable);

 private:
  std::map<std::pair<bool, int>, game::likeness::Picture> pictures_;
};

}  // namespace levelgen
