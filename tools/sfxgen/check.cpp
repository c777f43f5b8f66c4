#include "check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sfxgen {

namespace {
// printf-style text for a problem line (g++ 12 has no <format>).
template <typename... Args>
std::string Text(const char* fmt, Args... args) {
  char line[160];
  std::snprintf(line, sizeof line, fmt, args...);
  return line;
}
}  // namespace

std::vector<std::string> CheckClip(const ClipSpec& want, const WavData& wav) {
  std::vector<std::string> problems;
  if (wav.rate != want.rate) problems.push_back(Text("rate %d Hz, expected %d", wav.rate, want.rate));
  if (wav.channels != 1) problems.push_back(Text("%d channels, expected mono", wav.channels));
  if (wav.bits != 16) problems.push_back(Text("%d bits, expected 16", wav.bits));
  const auto& s = wav.samples;
  if (s.size() < 2 || wav.rate <= 0) {
    problems.push_back("no samples");
    return problems;
  }

  const double seconds = static_cast<double>(s.size()) / wav.rate;
  if (seconds < want.minSeconds || seconds > want.maxSeconds)
    problems.push_back(Text("%.3f s, expected %.2f..%.2f s", seconds, want.minSeconds, want.maxSeconds));

  float peak = 0;
  float maxStep = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    peak = std::max(peak, std::abs(s[i]));
    if (i > 0) maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
  }
  if (peak >= kPeakLimit)
    problems.push_back(Text("peak %.3f, limit %.2f", static_cast<double>(peak), static_cast<double>(kPeakLimit)));
  if (peak < kPeakFloor)
    problems.push_back(Text("peak %.3f, too quiet (not normalised?)", static_cast<double>(peak)));

  // Every clip, loop or not, must start from silence or its first play clicks.
  if (std::abs(s.front()) > kEdgeLimit)
    problems.push_back(Text("starts at %.4f, not silence", static_cast<double>(s.front())));
  if (want.loop) {
    // Played back to back, the wrap is one more step: it must look like any other.
    const float wrap = std::abs(s.front() - s.back());
    if (wrap > maxStep)
      problems.push_back(Text("loop wrap jumps %.4f, largest inner step %.4f", static_cast<double>(wrap),
                              static_cast<double>(maxStep)));
  } else if (std::abs(s.back()) > kEdgeLimit) {
    problems.push_back(Text("ends at %.4f, not silence", static_cast<double>(s.back())));
  }
  return problems;
}

}  // namespace sfxgen
