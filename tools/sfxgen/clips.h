#pragma once
// The game's clips: one entry per sound id, with what the checker expects of its file.
#include <span>
#include <string_view>

#include "synth.h"

namespace sfxgen {

/// Target peak after normalising: about -1 dBFS.
inline constexpr double kPeak = 0.89;

struct ClipSpec {
  std::string_view id;  // the game's sound id; the file is <id>.wav
  int rate = 44100;
  bool loop = false;  // seamless loop: no edge fades, the wrap must not click
  double minSeconds = 0;
  double maxSeconds = 0;
  Buffer (*render)(int rate) = nullptr;  // raw mix, before fades and normalising
};

/// Every clip the game plays, in a fixed order; the table lives for the whole program.
std::span<const ClipSpec> AllClips();

/// The finished clip: rendered, edge-faded unless it loops, and normalised to kPeak.
Buffer RenderClip(const ClipSpec& info);

/// The background music loop (music.cpp).
Buffer RenderMusic(int rate);

}  // namespace sfxgen
