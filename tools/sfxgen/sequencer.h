#pragma once
// A tiny step sequencer for the music loop. A pattern is a line of tokens, one per step:
//   "C4", "F#3", "Bb5"   a note (chords join notes with '+': "C4+E4+G4")
//   "-"                  holds the previous note one more step
//   "."                  a rest
//   "|"                  a bar line, for the reader only
#include <span>
#include <string_view>
#include <vector>

#include "synth.h"

namespace sfxgen {

struct Note {
  double beat = 0;   // start, in beats from the loop start
  double beats = 0;  // held length in beats (the release comes after)
  int midi = 60;
};

struct Instrument {
  Wave wave = Wave::Sine;
  Adsr env{};
  double amp = 0.3;
  double vibratoHz = 0;
  double vibratoDepth = 0;
  double octaveAmp = 0;  // a sine an octave up, relative to amp, for a brighter tone
};

struct Track {
  Instrument instrument;
  std::string_view pattern;
  double stepBeats = 0.5;
  bool echo = false;  // feed this track through the wrapped echo
};

struct Pattern {
  std::vector<Note> notes;
  double beats = 0;  // length of the whole pattern, rests included
};

/// Notes of a pattern; throws std::invalid_argument naming the first bad token.
Pattern ParsePattern(std::string_view pattern, double stepBeats);

/// Renders the tracks into a loop of exactly `beats` beats at `bpm`; notes near the end wrap
/// their tails onto the start, so the last sample flows into the first. Throws
/// std::invalid_argument when a pattern is not exactly `beats` long.
Buffer RenderLoop(std::span<const Track> tracks, double bpm, int beats, int rate);

}  // namespace sfxgen
