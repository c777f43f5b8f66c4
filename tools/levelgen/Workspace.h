#pragma once
// A private asset folder per process where candidate levels are written to be
// played: the game reads levels only from an asset root, by level number.
#include <string>

#include "game/level/LevelRecords.h"
#include "game/scene/Simulator.h"

namespace levelgen {

class Workspace {
 public:
  /// Makes a fresh folder under the system temp folder, with the shipped audio
  /// linked in (so sounds resolve) and empty level folders. Removed on destruction.
  explicit Workspace(const std::string& sourceAssets);
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  /// Writes the record as basic level `number` (challenge: as challenge 0, the
  /// only one) and returns a request that plays it.
  game::SimRequest Stage(const game::ReadData& level, bool challenge, int number);
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

}  // namespace levelgen
