#pragma once
// Read-back checks on the written clips, so a broken generator or a hand-edited file
// is caught before it ships.
#include <string>
#include <vector>

#include "clips.h"
#include "wav.h"

namespace sfxgen {

/// Largest |sample| that counts as silence at a clip's start and at a one-shot's end.
inline constexpr float kEdgeLimit = 0.01f;
/// Loudest a clip may be; above this it is at risk of clipping on playback.
inline constexpr float kPeakLimit = 0.95f;
/// Quietest a clip's peak may be: every clip is normalised, so less means it came out broken.
inline constexpr float kPeakFloor = 0.5f;

/// Problems with one clip's file (empty when it passes): format, level, edges, duration.
std::vector<std::string> CheckClip(const ClipSpec& want, const WavData& wav);

}  // namespace sfxgen
