/*
 * Keeps a picture of each accepted level, keyed by kind and number, and compares pictures only
 * within one kind. Set draws and stores one, TooClose tests a single record against the stored
 * ones, and TakeLookAlikes thins the whole set, removing what it returns so that those levels can
 * be made and Set again.
 */
#include "Distinct.h"

namespace levelgen {

namespace lk = game::likeness;

void Accepted::Set(bool challenge, int number, const game::ReadData& record) {
  pictures_[{challenge, number}] = lk::Draw(record);
}

void Accepted::Remove(bool challenge, int number) { pictures_.erase({challenge, number}); }

int Accepted::TooClose(const game::ReadData& record, bool challenge, int number, float threshold) const {
  const lk::Picture p = lk::Draw(record);
  for (const auto& [key, other] : pictures_)
    if (key.first == challenge && key.second != number && lk::Likeness(p, other) >= threshold) return key.second;
  return -1;
}

std::vector<std::pair<bool, int>> Accepted::TakeLookAlikes(float threshold,
                                                           const std::function<bool(bool, int)>& remakeable) {
  std::vector<std::pair<bool, int>> out;
  using Entry = std::pair<std::pair<bool, int>, const lk::Picture*>;
  // Both lists point into pictures_, so nothing may be erased until the loop below is done.
  std::vector<Entry> kept, fixed;
  for (const auto& [key, picture] : pictures_)
    if (!remakeable(key.first, key.second)) fixed.push_back({key, &picture});
  auto near = [&](const std::vector<Entry>& list, bool kind, const lk::Picture& picture) {
    for (const auto& [otherKey, other] : list)
      if (otherKey.first == kind && other != &picture && lk::Likeness(picture, *other) >= threshold) return true;
    return false;
  };
  // The map is ordered by kind, then number: a level meets the kept ones before
  // it, and a level this run makes meets every level it cannot make as well.
  for (const auto& [key, picture] : pictures_) {
    const bool mine = remakeable(key.first, key.second);
    const bool close = mine && (near(kept, key.first, picture) || near(fixed, key.first, picture));
    // A returned level never joins the kept ones: if 5 is close to 3, and 7 only to 5, then 5 goes
    // and 7 stays.
    if (close)
      out.push_back(key);
    else
      kept.push_back({key, &picture});
  }
  for (const auto& key : out) pictures_.erase(key);
  return out;
}

}  // namespace levelgen
