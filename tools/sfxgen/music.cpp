// The background loop: eight bars at 100 bpm (19.2 s) in C major,
// | Cmaj7 | Am7 | Fmaj7 | G | Cmaj7 | Am7 | Dm7 | G7 |, the last bar leading back to the first.
// Soft pad, plucked bass, a slow sine melody and a sparse bell arpeggio with an echo.
#include <array>

#include "clips.h"
#include "sequencer.h"

namespace sfxgen {

namespace {
constexpr double kBpm = 100;  // 0.6 s a beat: a whole number of samples at 22050 and 44100 Hz
constexpr int kBeats = 32;

constexpr std::string_view kPad =
    "C4+E4+G4+B4 - - - - - - - | A3+C4+E4+G4 - - - - - - - | F3+A3+C4+E4 - - - - - - - | "
    "G3+B3+D4+G4 - - - - - - - | C4+E4+G4+B4 - - - - - - - | A3+C4+E4+G4 - - - - - - - | "
    "F3+A3+C4+D4 - - - - - - - | G3+B3+D4+F4 - - - - - - -";

constexpr std::string_view kBass =
    "C3 - - - G2 - - - | A2 - - - E3 - - - | F2 - - - C3 - - - | G2 - - - D3 - - - | "
    "C3 - - - G2 - - - | A2 - - - E3 - - - | D3 - - - A2 - - - | G2 - - - B2 - D3 -";

constexpr std::string_view kMelody =
    "G4 - C5 - E5 - - - | D5 - C5 - A4 - - - | A4 - C5 - F5 - E5 - | D5 - - - - - . . | "
    "G4 - C5 - E5 - G5 - | A5 - G5 - E5 - - - | F5 - E5 - D5 - C5 - | D5 - - - - - B4 -";

constexpr std::string_view kBells =
    ". . . G5 . . . E5 | . . . C5 . . . E5 | . . . C5 . . . A5 | . . . B5 . . . D5 | "
    ". . . G5 . . . B5 | . . . E5 . . . C6 | . . . A5 . . . F5 | . . . B5 . . . G5";
}  // namespace

Buffer RenderMusic(int rate) {
  const std::array<Track, 4> tracks{{
      {.instrument = {.wave = Wave::Triangle,
                      .env = {.attack = 0.5, .decay = 0.8, .sustain = 0.7, .release = 1.2},
                      .amp = 0.07},
       .pattern = kPad},
      {.instrument = {.wave = Wave::Triangle,
                      .env = {.attack = 0.01, .decay = 0.6, .sustain = 0.35, .release = 0.25},
                      .amp = 0.3},
       .pattern = kBass},
      {.instrument = {.env = {.attack = 0.04, .decay = 0.3, .sustain = 0.6, .release = 0.5},
                      .amp = 0.22,
                      .vibratoHz = 5,
                      .vibratoDepth = 0.003,
                      .octaveAmp = 0.15},
       .pattern = kMelody,
       .echo = true},
      {.instrument = {.env = {.attack = 0.003, .decay = 0.9, .release = 0.8}, .amp = 0.07, .octaveAmp = 0.3},
       .pattern = kBells,
       .echo = true},
  }};
  return RenderLoop(tracks, kBpm, kBeats, rate);
}

}  // namespace sfxgen
