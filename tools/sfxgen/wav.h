#pragma once
// 16-bit PCM mono WAV files: the only format the game ships.
#include <optional>
#include <string>

#include "synth.h"

namespace sfxgen {

struct WavData {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  Buffer samples;  // first channel, scaled to [-1, 1)
};

/// Writes buf as 16-bit mono PCM at `rate` Hz, rounding and clamping each sample; false on I/O error.
bool WriteWav(const std::string& path, const Buffer& buf, int rate);

/// Reads a PCM WAV; nullopt (with `error` set) when the file is missing or not 16-bit PCM.
std::optional<WavData> ReadWav(const std::string& path, std::string& error);

}  // namespace sfxgen
