/*
 * Checks that the text made from a float reads back to the same float and is no longer than it has
 * to be. One sample set feeds both the read-back test and the length comparison.
 */
#include "game/level/FloatText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<float> Samples() {
  // Includes the edges of the format: the smallest subnormal and normal values, the largest finite
  // one, and 2^24, beyond which not every whole number fits.
  std::vector<float> v = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 0.1f, 0.2f, 0.3f, 1.2f, -8.5f, 100.0f, 1e-5f, 123456.7f,
                          3.14159274f, 1e20f, 1.17549435e-38f, 3.40282347e38f, 1.4e-45f, 16777216.0f, 0.015625f};
  // The fixed seed repeats the same generator sequence on each run, so a failure can be
  // reproduced.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> level(-20.0f, 20.0f);
  for (int i = 0; i < 2000; ++i) v.push_back(level(rng));
  for (int i = 0; i < 2000; ++i) {
    std::uint32_t bits = rng();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    // Random bits can also form infinities and NaN. These are dropped, as NaN never equals itself
    // and would fail the read-back check.
    if (std::isfinite(f)) v.push_back(f);
  }
  return v;
}

TEST(FloatText, ReadsBackExactly) {
  for (float f : Samples()) {
    const std::string text = game::ShortestFloatText(f);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
  }
}

TEST(FloatText, PlainNumbersStayPlain) {
  EXPECT_EQ(game::ShortestFloatText(0.5f), "0.5");
  EXPECT_EQ(game::ShortestFloatText(-8.5f), "-8.5");
  EXPECT_EQ(game::ShortestFloatText(100.0f), "100");
  EXPECT_EQ(game::ShortestFloatText(0.1f), "0.1");
  EXPECT_EQ(game::ShortestFloatText(1.2f), "1.2");
}

#if defined(__cpp_lib_to_chars)
// Where the standard library has it, the text is as short as std::to_chars's.
TEST(FloatText, AsShortAsToChars) {
  for (float f : Samples()) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
    ASSERT_EQ(ec, std::errc{});
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    EXPECT_LE(game::ShortestFloatText(f).size(), static_cast<std::size_t>(end - buffer)) << std::string(buffer, end);
  }
}
#endif

}  // namespace
