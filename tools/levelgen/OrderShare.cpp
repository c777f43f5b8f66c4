/*
 * Numbers the sequences of distinct pins by rank, shortest first, and measures how many of them
 * win when played. Ranks are picked first, either the whole range or a repeatable sample, and
 * Unrank turns each into pin numbers counted from 1. The two record measurers translate those
 * numbers into the file's own ids before handing them to PlayOrder. MeasureOrders and
 * MeasureFullLength both stop early once a limit below 1 is exceeded, so the order of the picks
 * decides what has been played by then.
 */
#include "OrderShare.h"

#include <algorithm>
#include <cmath>

#include "Solver.h"
#include "game/scene/HintSweep.h"

namespace levelgen {
namespace {

// Falling factorial n (n-1) ... (n-k+1): the sequences of length k.
double Sequences(int n, int k) {
  // A double holds products that would overflow 64 bits. Sequences(4, 2) is 4 * 3 = 12, k = 0
  // gives 1, and k > n gives 0 because one factor is zero.
  double c = 1;
  for (int i = 0; i < k; ++i) c *= n - i;
  return c;
}

// The index-th sequence in the enumeration (by length, then lexicographic).
std::vector<int> Unrank(int pins, std::uint64_t index) {
  int len = 1;
  // Steps over whole lengths until index falls inside one. The index must be below the count of
  // sequences: past length pins each count is 0 and the loop would not end. With 3 pins, index 5
  // skips the 3 single pulls and becomes rank 2 of length 2.
  while (static_cast<double>(index) >= Sequences(pins, len)) {
    index -= static_cast<std::uint64_t>(Sequences(pins, len));
    ++len;
  }
  std::vector<int> free(static_cast<std::size_t>(pins));
  for (int k = 0; k < pins; ++k) free[static_cast<std::size_t>(k)] = k + 1;
  std::vector<int> out;
  for (int pos = 0; pos < len; ++pos) {
    // Each choice for this position heads a block of equal size. Continuing with rank 2 of length
    // 2: block is 2, so k = 1 picks pin 2, and the remaining rank 0 picks pin 1, giving {2, 1}.
    const auto block = static_cast<std::uint64_t>(Sequences(pins - pos - 1, len - pos - 1));
    const auto k = static_cast<std::size_t>(index / block);
    index %= block;
    out.push_back(free[k]);
    // Erasing keeps the unused pins ascending, which is what makes the ranks lexicographic.
    free.erase(free.begin() + static_cast<std::ptrdiff_t>(k));
  }
  return out;
}

// SplitMix64 from a fixed seed: the sample never depends on anything else.
std::uint64_t Next(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

double OrderCount(int pins, int maxLength) {
  double total = 0;
  for (int len = 1; len <= std::min(pins, maxLength); ++len) total += Sequences(pins, len);
  return total;
}

std::vector<std::vector<int>> ShareOrders(int pins, int maxLength, int cap) {
  const double total = OrderCount(pins, maxLength);
  std::vector<std::uint64_t> picks;
  if (total <= cap) {
    for (std::uint64_t i = 0; static_cast<double>(i) < total; ++i) picks.push_back(i);
  } else {
    std::uint64_t state = 1;
    const auto n = static_cast<std::uint64_t>(total);
    // Ends because there are more ranks than cap, so enough distinct ones exist.
    while (static_cast<int>(picks.size()) < cap) {
      const std::uint64_t i = Next(state) % n;
      if (std::find(picks.begin(), picks.end(), i) == picks.end()) picks.push_back(i);
    }
    std::sort(picks.begin(), picks.end());
  }
  std::vector<std::vector<int>> out;
  for (std::uint64_t i : picks) out.push_back(Unrank(pins, i));
  return out;
}

OrderShare MeasureOrders(int pins, int maxLength, const std::function<bool(const std::vector<int>&)>& play,
                         double limit, int cap) {
  OrderShare s;
  s.total = OrderCount(pins, maxLength);
  const auto orders = ShareOrders(pins, maxLength, cap);
  // Based on the orders planned, not those played so far: 64 orders at limit 0.15 give 9.6, so the
  // tenth win cuts the run.
  const double most = limit * static_cast<double>(orders.size());
  for (const auto& order : orders) {
    ++s.played;
    if (play(order)) ++s.won;
    if (limit < 1 && s.won > most) {
      s.cut = true;
      break;
    }
  }
  return s;
}

OrderShare MeasureRecord(const game::ReadData& record, bool challenge, int number, Workspace& ws, double limit,
                         int cap) {
  const int pins = static_cast<int>(record.Sticks.size());
  const int moves = challenge ? record.ChallengeOption.Value : pins;
  // Pin ids in the enumeration are 1..n; a file's ids are its own.
  std::vector<int> ids;
  for (const auto& s : record.Sticks) ids.push_back(s.Id);
  // Sorting makes number k mean the k-th smallest id, whatever order the file lists its pins in.
  // With ids 3, 7, 9 the order {2, 1} pulls 7, then 3.
  std::sort(ids.begin(), ids.end());
  return MeasureOrders(
      pins, moves,
      [&](const std::vector<int>& order) {
        std::vector<int> pulls;
        for (int k : order) pulls.push_back(ids[static_cast<std::size_t>(k - 1)]);
        return PlayOrder(record, pulls, challenge, number, game::HintSweep().front(), ws, 1) == "won";
      },
      limit, cap);
}

std::vector<std::vector<int>> FixedLengthOrders(int pins, int length, int cap) {
  if (length < 1 || length > pins) return {};
  const double count = Sequences(pins, length);
  // Ranks of the wanted length start after those of the shorter ones: for 3 pins and length 2 the
  // offset is 3, and the picks 0-5 become ranks 3-8.
  const auto offset = static_cast<std::uint64_t>(OrderCount(pins, length - 1));
  std::vector<std::uint64_t> picks;
  if (count <= cap) {
    for (std::uint64_t i = 0; static_cast<double>(i) < count; ++i) picks.push_back(i);
  } else {
    std::uint64_t state = 1;
    const auto n = static_cast<std::uint64_t>(count);
    while (static_cast<int>(picks.size()) < cap) {
      const std::uint64_t i = Next(state) % n;
      if (std::find(picks.begin(), picks.end(), i) == picks.end()) picks.push_back(i);
    }
    std::sort(picks.begin(), picks.end());
  }
  std::vector<std::vector<int>> out;
  for (std::uint64_t i : picks) out.push_back(Unrank(pins, offset + i));
  return out;
}

FullShare MeasureFullLength(const game::ReadData& record, bool challenge, int number, Workspace& ws, int cap,
                            double limit) {
  const int pins = static_cast<int>(record.Sticks.size());
  const int length = challenge ? std::min(pins, record.ChallengeOption.Value) : pins;
  std::vector<int> ids;
  for (const auto& s : record.Sticks) ids.push_back(s.Id);
  std::sort(ids.begin(), ids.end());
  FullShare out;
  const auto orders = FixedLengthOrders(pins, length, cap);
  out.share.total = Sequences(pins, length);
  for (const auto& order : orders) {
    std::vector<int> pulls;
    for (int k : order) pulls.push_back(ids[static_cast<std::size_t>(k - 1)]);
    const std::string outcome = PlayOrder(record, pulls, challenge, number, game::HintSweep().front(), ws, 1);
    ++out.share.played;
    if (outcome == "won") ++out.share.won;
    if (outcome == "undecided") ++out.undecided;
    // A single undecided order is enough to stop when a limit is set, even if few orders have won.
    if (limit < 1 && (out.undecided > 0 || out.share.won > limit * static_cast<double>(orders.size()))) {
      out.share.cut = true;
      break;
    }
  }
  return out;
}

}  // namespace levelgen
