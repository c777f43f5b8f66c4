/*
 * Measures how alike two levels are and keeps the accepted levels that candidates are measured
 * against. Describe works out a record's pieces and picture once, Compare turns two such
 * descriptions into three measures, and TooAlike turns those into a yes or no. Accepted holds a
 * description per kind and number, with a family name for basic levels kept beside it, and its
 * Take methods thin the set by removing and returning levels that may be remade.
 */
#include "Distinct.h"

namespace levelgen {

namespace lk = game::likeness;
namespace pc = game::pieces;

namespace {
// The record moved as the pieces' best fit moves it: mirrored, then shifted.
game::ReadData Moved(const game::ReadData& d, bool mirrored, game::LVec2 shift) {
  game::ReadData out = d;
  auto move = [&](float& x, float& y) {
    // Mirror first, then shift: with a shift of 1, x = 2 lands on -1, while shifting first would
    // give -3.
    x = (mirrored ? -x : x) + shift.x;
    y += shift.y;
  };
  for (auto& line : out.Border)
    for (auto& p : line.Points) move(p.x, p.y);
  for (auto& st : out.Sticks)
    for (auto& p : st.Points) move(p.x, p.y);
  for (auto& b : out.Balls) move(b.Position.x, b.Position.y);
  for (auto& b : out.Bombs) move(b.Position.x, b.Position.y);
  for (auto& sp : out.Spikes) move(sp.Position.x, sp.Position.y);
  move(out.Basket.x, out.Basket.y);
  move(out.Finish.Position.x, out.Finish.Position.y);
  return out;
}
}  // namespace

Described Describe(const game::ReadData& record) { return {record, pc::Describe(record), lk::Draw(record)}; }

Alike Compare(const Described& a, const Described& b) {
  Alike out;
  const lk::Picture& pb = b.picture;
  out.picture = lk::Likeness(a.picture, pb);
  const pc::Match m = pc::Compare(a.shape, b.shape, kCloneFit + kFitMargin);
  out.fit = m.worst;
  const lk::Picture laid = lk::DrawAs(Moved(a.record, m.mirrored, m.shift), b.record);
  // Laid on each other already: no mirror to try.
  lk::Picture plain = laid;
  plain.mirrored = laid.bits;
  out.aligned = lk::Likeness(plain, pb);
  return out;
}

// One measure is enough to reject. With a threshold of 0.9, pictures count from 0.85 up and pieces
// count when the worst fit is at most 2 units.
bool TooAlike(const Alike& alike, float pictureThreshold) {
  const float picture = pictureThreshold - kPictureMargin;
  return alike.fit <= kCloneFit + kFitMargin || alike.picture >= picture || alike.aligned >= picture;
}

bool TooAlike(const Described& a, const Described& b, float pictureThreshold) {
  const float picture = lk::Likeness(a.picture, b.picture);
  const float limit = pictureThreshold - kPictureMargin;
  if (picture >= limit) return true;
  // The bound alone puts the fit over 2 units, so only the aligned pictures could still say yes.
  // At a threshold of 0.9 that costly step is skipped when the plain likeness is under 0.7.
  if (pc::FitLowerBound(a.shape, b.shape) > kCloneFit + kFitMargin && picture < limit - kAlignedReach) return false;
  return TooAlike(Compare(a, b), pictureThreshold);
}

void Accepted::Set(bool challenge, int number, const game::ReadData& record) {
  levels_[{challenge, number}] = Describe(record);
}

void Accepted::Remove(bool challenge, int number) {
  levels_.erase({challenge, number});
  // Families are keyed by number alone, so removing a challenge must leave the family of the basic
  // level with the same number.
  if (!challenge) families_.erase(number);
}

void Accepted::SetFamily(int number, const std::string& family) { families_[number] = family; }

bool Accepted::FamilyFull(const std::string& family, int number, int cap, int perHundred) const {
  int all = 0, hundred = 0;
  for (const auto& [n, f] : families_) {
    // The level's own entry is left out, so remaking it does not count it twice.
    if (n == number || f != family) continue;
    ++all;
    hundred += (n - 1) / 100 == (number - 1) / 100 ? 1 : 0;
  }
  return all >= cap || hundred >= perHundred;
}

std::vector<int> Accepted::TakeFamilyOverflow(int cap, int perHundred, const std::function<bool(int)>& remakeable) {
  std::map<std::string, int> all;
  std::map<std::pair<std::string, int>, int> hundreds;
  // Levels the run cannot make are counted first: they stay whatever comes.
  for (const auto& [n, f] : families_)
    if (!remakeable(n)) {
      ++all[f];
      ++hundreds[{f, (n - 1) / 100}];
    }
  std::vector<int> out;
  // With a cap of 2, a fixed level 50 and remakeable levels 10 and 20, level 10 takes the last
  // place and 20 goes. Levels sent out are not counted.
  for (const auto& [n, f] : families_) {
    if (!remakeable(n)) continue;
    int& a = all[f];
    int& h = hundreds[{f, (n - 1) / 100}];
    if (a >= cap || h >= perHundred) {
      out.push_back(n);
      continue;
    }
    ++a;
    ++h;
  }
  // Remove erases from families_, so it has to wait until the loop over that map is done.
  for (int n : out) Remove(false, n);
  return out;
}

int Accepted::TooClose(const game::ReadData& record, bool challenge, int number, float threshold) const {
  const Described self = Describe(record);
  for (const auto& [key, other] : levels_)
    if (key.first == challenge && key.second != number && TooAlike(self, other, threshold))
      return key.second;
  return -1;
}

std::vector<std::pair<bool, int>> Accepted::TakeLookAlikes(float threshold,
                                                           const std::function<bool(bool, int)>& remakeable) {
  std::vector<std::pair<bool, int>> out;
  using Ref = std::pair<std::pair<bool, int>, const Described*>;
  // These hold pointers into levels_, good only because nothing is erased before the last loop.
  std::vector<Ref> kept, fixed;
  for (const auto& [key, entry] : levels_)
    if (!remakeable(key.first, key.second)) fixed.push_back({key, &entry});
  auto near = [&](const std::vector<Ref>& list, bool kind, const Described& entry) {
    for (const auto& [otherKey, other] : list)
      if (otherKey.first == kind && other != &entry &&
          TooAlike(entry, *other, threshold))
        return true;
    return false;
  };
  // The map is ordered by kind, then number: a level meets the kept ones before
  // it, and a level this run makes meets every level it cannot make as well.
  for (const auto& [key, entry] : levels_) {
    const bool mine = remakeable(key.first, key.second);
    const bool close = mine && (near(kept, key.first, entry) || near(fixed, key.first, entry));
    if (close)
      out.push_back(key);
    else
      kept.push_back({key, &entry});
  }
  for (const auto& key : out) Remove(key.first, key.second);
  return out;
}

}  // namespace levelgen
