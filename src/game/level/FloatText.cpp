/*
 * Finds the shortest text of a float by trying growing precision until the text reads back as the
 * same value.
 */
#include "game/level/FloatText.h"

#include <cstdio>
#include <cstdlib>

namespace game {
namespace {

bool ReadsBack(const char* text, float value) { return std::strtof(text, nullptr) == value; }

}  // namespace

std::string ShortestFloatText(float value) {
  char general[48] = "0";
  // Nine significant digits are enough to identify any finite float.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(general, sizeof general, "%.*g", digits, static_cast<double>(value));
    if (ReadsBack(general, value)) break;
  }
  // %g may choose an exponent where plain decimals are as short.
  char fixed[64] = "";
  // 45 decimals reach down to the smallest positive float, about 1.4e-45.
  for (int decimals = 0; decimals <= 45; ++decimals) {
    std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
    if (ReadsBack(fixed, value)) break;
  }
  std::string g = general, f = fixed;
  // For 100, %g stops at "1e+02" and the fixed form at "100", so the shorter fixed text wins; it
  // also wins a tie.
  return f.size() <= g.size() && ReadsBack(fixed, value) ? f : g;
}

}  // namespace game
