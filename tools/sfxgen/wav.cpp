/*
 * Converts between float buffers and 16-bit PCM WAV bytes. Writing builds the whole file in
 * memory, a fixed 44-byte header followed by the samples, and then stores it in one call. Reading
 * loads the whole file and walks its chunks, skipping unknown ones, until it reaches the data
 * chunk. The format chunk must come before the data, because it decides how the samples are split
 * into frames.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace sfxgen {

namespace {
// Bytes are emitted lowest first whatever the host's byte order: 0x1234 becomes 34 12.
void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// Callers must check that the range lies inside b. The unsigned char cast stops bytes above 0x7F
// from sign-extending into the result.
std::uint32_t Get(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}
}  // namespace

bool WriteWav(const std::string& path, const Buffer& buf, int rate) {
  const auto dataBytes = static_cast<std::uint32_t>(buf.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own 8-byte chunk header: 44 - 8 = 36, plus the samples.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<std::uint32_t>(rate));
  Put32(out, static_cast<std::uint32_t>(rate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (float s : buf) {
    // 0.5 becomes 16384, and 1.2 is clamped to 32767 instead of wrapping to a negative value.
    const long q = std::clamp(std::lround(s * 32767.0), -32768L, 32767L);
    Put16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(q))));
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(f);
}

std::optional<WavData> ReadWav(const std::string& path, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot open";
    return std::nullopt;
  }
  const std::string b{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  WavData wav;
  bool haveFormat = false;
  for (std::size_t pos = 12; pos + 8 <= b.size();) {
    const std::string id = b.substr(pos, 4);
    const std::size_t size = Get(b, pos + 4, 4);
    const std::size_t body = pos + 8;
    // This check keeps every later read of the chunk body within b.
    if (body + size > b.size()) {
      error = "chunk '" + id + "' runs past the end of the file";
      return std::nullopt;
    }
    if (id == "fmt " && size >= 16) {
      if (Get(b, body, 2) != 1) {
        error = "not PCM";
        return std::nullopt;
      }
      wav.channels = static_cast<int>(Get(b, body + 2, 2));
      wav.rate = static_cast<int>(Get(b, body + 4, 4));
      wav.bits = static_cast<int>(Get(b, body + 14, 2));
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat || wav.bits != 16 || wav.channels < 1) {
        error = "data before a 16-bit format chunk";
        return std::nullopt;
      }
      const std::size_t frame = 2 * static_cast<std::size_t>(wav.channels);
      // Stepping by whole frames while reading two bytes picks the first channel, and an
      // incomplete last frame is ignored.
      for (std::size_t at = body; at + frame <= body + size; at += frame) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(Get(b, at, 2)));
        wav.samples.push_back(static_cast<float>(v) / 32768.0f);
      }
      return wav;
    }
    // Chunks are padded to an even length that the size field doesn't count, so a 5-byte body
    // advances by 6.
    pos = body + size + (size & 1);
  }
  error = "no data chunk";
  return std::nullopt;
}

}  // namespace sfxgen
