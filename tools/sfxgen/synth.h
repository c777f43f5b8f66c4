#pragma once
// Building blocks for the clip synthesiser: oscillators, a seeded noise source,
// a one-pole filter, ADSR envelopes and whole-buffer finishing steps. Times are
// in seconds, frequencies in Hz, samples are floats in [-1, 1].
#include <cstdint>
#include <vector>

namespace sfxgen {

using Buffer = std::vector<float>;

enum class Wave { Sine, Triangle };

/// Value of a unit waveform at phase (in cycles; any real, wraps at 1).
double Oscillator(Wave wave, double phase);

/// White noise in [-1, 1] from a fixed seed: the same seed gives the same clip on every run.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  /// Next sample in [-1, 1].
  double Next();

 private:
  std::uint32_t state_;
};

/// One-pole low-pass; the high-pass output is the input minus the low-pass.
class OnePole {
 public:
  /// Sets the -3 dB point; call per sample for a sweep.
  void SetCutoff(double hz, int rate);
  /// Filters one sample and returns the low-passed value.
  double LowPass(double x);
  /// Filters one sample and returns the high-passed value.
  double HighPass(double x) { return x - LowPass(x); }

 private:
  double a_ = 1;
  double y_ = 0;
};

/// Attack rises linearly; decay and release fall on a curve that lands exactly on its target.
struct Adsr {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 0;  // level 0..1 while held
  double release = 0.05;
};

/// Envelope level at t seconds after note-on for a note released after `hold` seconds.
double EnvelopeAt(const Adsr& env, double t, double hold);

/// One synthesised note. The frequency glides exponentially from freq to freqEnd over the
/// note's whole length (hold + release); freqEnd 0 means no glide.
struct Tone {
  double freq = 440;
  double freqEnd = 0;
  double amp = 1;
  double hold = 0.1;
  Adsr env{};
  Wave wave = Wave::Sine;
  double vibratoHz = 0;     // gentle pitch wobble for sustained notes
  double vibratoDepth = 0;  // fraction of the frequency
};

/// Seconds the tone sounds: hold plus release.
double ToneLength(const Tone& tone);

/// Mixes tone into buf starting at startSec; samples past the end are dropped, or wrap to the
/// start when `wrap` is set (so a loop's release tails continue its first bar).
void AddTone(Buffer& buf, int rate, double startSec, const Tone& tone, bool wrap = false);

/// A burst of filtered noise: low-pass swept exponentially from lowFrom to lowTo Hz over the
/// burst, then an optional fixed high-pass.
struct NoiseBurst {
  double hold = 0.1;
  Adsr env{};
  double amp = 1;
  double lowFrom = 8000;
  double lowTo = 8000;
  double highPass = 0;  // Hz; 0 leaves the lows in
  std::uint32_t seed = 1;
};

/// Mixes the burst into buf from startSec; samples past the end are dropped.
void AddNoise(Buffer& buf, int rate, double startSec, const NoiseBurst& burst);

/// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
double MidiToHz(double midi);

/// Scales buf so its largest magnitude is `peak`. A silent buffer is left alone.
void Normalise(Buffer& buf, double peak);

/// Raised-cosine fades so the clip starts and ends at exactly zero.
void FadeEdges(Buffer& buf, int rate, double inSec, double outSec);

/// Rotates a loop by fewer than maxShift samples so it starts (and so ends) at its quietest
/// sample there: still seamless, and the first play starts without a click.
void RotateToQuietStart(Buffer& buf, std::size_t maxShift);

/// Adds decaying copies delayed by multiples of delaySec, wrapping around the buffer's end,
/// so a loop stays seamless (a cheap stand-in for room sound).
void AddWrappedEcho(Buffer& buf, int rate, double delaySec, double feedback, int taps);

}  // namespace sfxgen
