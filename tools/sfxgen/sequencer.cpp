/*
 * Turns text patterns into timed notes and mixes them into one buffer that can repeat without a
 * gap. RenderLoop parses each track's pattern, checks its length against the loop, renders its
 * notes into a buffer of their own, applies the optional echo and adds the result to the mix.
 * Beats are the unit until RenderLoop converts them to seconds for AddTone. Malformed patterns and
 * wrong lengths end in an exception, not in a partial mix.
 */
#include "sequencer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace sfxgen {

namespace {
// "C4" -> 60, "F#3" -> 54, "Bb5" -> 82; -1 when the token is not a note.
int ParseMidi(std::string_view tok) {
  // Semitones above C, indexed by letter. A and B have the largest values because octave numbers
  // change at C: A4 is 9 + 12 * 5 = 69.
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (tok.size() < 2 || tok[0] < 'A' || tok[0] > 'G') return -1;
  int midi = kSemitone[tok[0] - 'A'];
  std::size_t i = 1;
  if (tok[i] == '#') {
    ++midi;
    ++i;
  } else if (tok[i] == 'b') {
    --midi;
    ++i;
  }
  // Exactly one octave digit must remain. The length test comes first, so "C#" is rejected before
  // tok[i] could read past its end. The lowest valid result is 11, for "Cb0", so -1 can't be
  // mistaken for a note.
  if (i + 1 != tok.size() || tok[i] < '0' || tok[i] > '8') return -1;
  return midi + 12 * (tok[i] - '0' + 1);
}
}  // namespace

// With half-beat steps, "C4 - . E4" gives C4 at beat 0 for 1 beat, E4 at beat 1.5 for half a beat,
// and a total of 2 beats.
Pattern ParsePattern(std::string_view pattern, double stepBeats) {
  std::vector<Note> notes;
  std::size_t chordStart = 0;  // first note of the chord now sounding
  double beat = 0;
  bool sounding = false;
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    if (pattern[pos] == ' ') {
      ++pos;
      continue;
    }
    const std::size_t end = std::min(pattern.find(' ', pos), pattern.size());
    const std::string_view tok = pattern.substr(pos, end - pos);
    pos = end;
    if (tok == "|") continue;
    if (tok == "-") {
      if (!sounding) throw std::invalid_argument("'-' with no note to hold");
      for (std::size_t k = chordStart; k < notes.size(); ++k) notes[k].beats += stepBeats;
    } else if (tok == ".") {
      sounding = false;
    } else {
      chordStart = notes.size();
      // The <= lets a trailing '+' produce an empty last name, which ParseMidi rejects; otherwise
      // from ends at size + 1 and stops the loop.
      for (std::size_t from = 0; from <= tok.size();) {
        const std::size_t plus = std::min(tok.find('+', from), tok.size());
        const int midi = ParseMidi(tok.substr(from, plus - from));
        if (midi < 0) throw std::invalid_argument("bad note '" + std::string(tok) + "'");
        notes.push_back({beat, stepBeats, midi});
        from = plus + 1;
      }
      sounding = true;
    }
    beat += stepBeats;
  }
  return {std::move(notes), beat};
}

Buffer RenderLoop(std::span<const Track> tracks, double bpm, int beats, int rate) {
  const double secondsPerBeat = 60.0 / bpm;
  const auto length = static_cast<std::size_t>(std::lround(beats * secondsPerBeat * rate));
  Buffer mix(length, 0.0f);
  for (const Track& track : tracks) {
    Buffer part(length, 0.0f);
    const Instrument& ins = track.instrument;
    const Pattern pattern = ParsePattern(track.pattern, track.stepBeats);
    // The tolerance absorbs rounding from adding up steps, while a pattern one step short or long
    // still fails.
    if (std::abs(pattern.beats - beats) > 1e-9)
      throw std::invalid_argument("pattern is " + std::to_string(pattern.beats) + " beats, loop is " +
                                  std::to_string(beats));
    for (const Note& note : pattern.notes) {
      Tone tone{.freq = MidiToHz(note.midi),
                .amp = ins.amp,
                .hold = note.beats * secondsPerBeat,
                .env = ins.env,
                .wave = ins.wave,
                .vibratoHz = ins.vibratoHz,
                .vibratoDepth = ins.vibratoDepth};
      const double start = note.beat * secondsPerBeat;
      AddTone(part, rate, start, tone, true);
      if (ins.octaveAmp > 0) {
        tone.freq *= 2;
        tone.amp *= ins.octaveAmp;
        tone.wave = Wave::Sine;
        AddTone(part, rate, start, tone, true);
      }
    }
    // At 100 bpm the copies come 0.45 s apart, with gains 0.35, 0.1225 and about 0.043. The echo
    // runs on this track's own buffer, so the other tracks stay dry.
    if (track.echo) AddWrappedEcho(part, rate, 0.75 * secondsPerBeat, 0.35, 3);
    for (std::size_t i = 0; i < length; ++i) mix[i] += part[i];
  }
  return mix;
}

}  // namespace sfxgen
