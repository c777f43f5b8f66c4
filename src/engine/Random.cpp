/*
 * Makes repeatable pseudo-random draws from a 64-bit seed. Seed fills the four state words, Next
 * steps them, and the public draws shape its output into integers, floats or points.
 */
#include "engine/Random.h"

#include <cmath>

namespace engine {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) {
  // SplitMix advances seed by reference, so the four words come from different inputs and cannot
  // all be zero, a state Next would never leave.
  for (auto& s : state_) s = SplitMix(seed);
}

// xoshiro256**: fast, and identical on every platform (std distributions are not).
std::uint64_t Random::Next() {
  const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

int Random::Range(int a, int b) {
  if (a == b) return a;
  // a < b: a..b-1; a > b: b+1..a.
  std::int64_t lo = a < b ? a : static_cast<std::int64_t>(b) + 1;
  // Both ends are widened to 64 bits so that extreme ints do not overflow. Range(3, 0) gives lo 1
  // and span 3, hence 1, 2 or 3.
  std::uint64_t span = static_cast<std::uint64_t>(a < b ? static_cast<std::int64_t>(b) - a
                                                        : static_cast<std::int64_t>(a) - b);
  // Rejection keeps the draw unbiased.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do r = Next();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 reaches both ends of [0, 1].
  return static_cast<float>(Next() >> 40) / 16777215.0f;
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

Vec2 Random::InsideUnitCircle() {
  // Points in the corners of the square are thrown away, so the number of draws used varies from
  // call to call.
  for (;;) {
    float x = Range(-1.0f, 1.0f), y = Range(-1.0f, 1.0f);
    if (x * x + y * y <= 1.0f) return {x, y};
  }
}

Random& SharedRandom() {
  static Random random;
  return random;
}

}  // namespace engine
