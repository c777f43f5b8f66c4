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
  std::vector<std::pair<std::pair<bool, int>, const lk::Picture*>> kept;
  // The map is ordered by kind, then number: each level meets only the kept ones before it.
  for (const auto& [key, picture] : pictures_) {
    bool close = false;
    for (const auto& [otherKey, other] : kept)
      if (otherKey.first == key.first && lk::Likeness(picture, *other) >= threshold) {
        close = true;
        break;
      }
    if (close && remakeable(key.first, key.second))
      out.push_back(key);
    else
      kept.push_back({key, &picture});
  }
  for (const auto& key : out) pictures_.erase(key);
  return out;
}

}  // namespace levelgen
