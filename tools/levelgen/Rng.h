#pragma once
// The generator's own random numbers: a seeded 64-bit engine with the few
// draws the archetypes use. Kept apart from the game's shared generator.
#include <cstdint>
#include <random>
#include <vector>

namespace levelgen {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : engine_(seed) {}
  /// Uniform in [a, b].
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(engine_); }
  /// Uniform integer in [a, b], both included.
  int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(engine_); }
  bool Chance(float p) { return Uniform(0, 1) < p; }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Int(0, static_cast<int>(items.size()) - 1))];
  }
  std::mt19937_64& engine() { return engine_; }

 private:
  std::mt19937_64 engine_;
};

/// A seed for one (run seed, level, attempt) triple; the same triple always gives the same seed.
std::uint64_t MixSeed(std::uint64_t runSeed, std::uint64_t a, std::uint64_t b);

}  // namespace levelgen
