/*
 * Generates tones and filtered noise sample by sample, mixes them into a caller's buffer, and
 * finishes whole buffers. AddTone and AddNoise both add to what is already there, scaling each
 * sample by EnvelopeAt, so layers can be stacked in one buffer. Sums may exceed full scale until
 * Normalise rescales them. The wrapping mixer and echo treat the buffer as a circle, so its length
 * must already be the loop length when they run.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sfxgen {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;

// 1 at x = 0 falling to exactly 0 at x = 1, steep at first like a natural decay.
double Fall(double x) {
  // Subtracting exp(-k) and dividing by the remaining range pins both ends, which a plain
  // exponential would not do at x = 1. Halfway along, the value is already down to about 0.12.
  constexpr double k = 4.0;
  x = std::clamp(x, 0.0, 1.0);
  return (std::exp(-k * x) - std::exp(-k)) / (1 - std::exp(-k));
}

double HeldLevel(const Adsr& env, double t) {
  // The strict comparisons here and for decay also mean that a zero-length stage is skipped before
  // its division.
  if (t < env.attack) return t / env.attack;
  t -= env.attack;
  if (t < env.decay) return env.sustain + (1 - env.sustain) * Fall(t / env.decay);
  return env.sustain;
}
}  // namespace

double Oscillator(Wave wave, double phase) {
  // Using floor maps negative phases into the cycle too: -0.25 becomes 0.75. The triangle then
  // starts at 0 and rises, peaking at 0.25 and bottoming at 0.75, in step with the sine.
  const double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * p);
    case Wave::Triangle:
      return p < 0.25 ? 4 * p : p < 0.75 ? 2 - 4 * p : 4 * p - 4;
  }
  return 0;
}

double Noise::Next() {
  // xorshift32: tiny, fast and the same on every platform, unlike std distributions.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The state is never zero, since the constructor replaces a zero seed and these shifts map
  // nonzero to nonzero. The largest state, 4294967295, gives exactly 1.
  return static_cast<double>(state_) / 2147483647.5 - 1.0;
}

void OnePole::SetCutoff(double hz, int rate) { a_ = 1 - std::exp(-kTwoPi * hz / rate); }

double OnePole::LowPass(double x) {
  y_ += a_ * (x - y_);
  return y_;
}

double EnvelopeAt(const Adsr& env, double t, double hold) {
  if (t < 0) return 0;
  if (t <= hold) return HeldLevel(env, t);
  if (env.release <= 0) return 0;
  // Release starts from the level reached at hold, not from sustain, so a short note doesn't jump.
  // With a 0.5 s attack and a 0.25 s hold it falls from 0.5.
  return HeldLevel(env, hold) * Fall((t - hold) / env.release);
}

double ToneLength(const Tone& tone) { return tone.hold + tone.env.release; }

double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void AddTone(Buffer& buf, int rate, double startSec, const Tone& tone, bool wrap) {
  const auto size = static_cast<long>(buf.size());
  if (size == 0) return;
  const double len = ToneLength(tone);
  const long count = std::lround(len * rate);
  const long start = std::lround(startSec * rate);
  // The glide is even in pitch, not in Hz: from 2200 to 1400 it passes about 1755 Hz at the
  // midpoint of the length.
  const double ratio = tone.freqEnd > 0 ? tone.freqEnd / tone.freq : 1.0;
  double phase = 0;
  for (long i = 0; i < count; ++i) {
    long at = start + i;
    if (wrap) {
      // The second modulo handles negative positions, as C++ remainders keep the sign: -3 in a
      // buffer of 10 becomes 7.
      at = (at % size + size) % size;
    } else if (at >= size) {
      break;
    }
    if (at < 0) continue;
    const double t = static_cast<double>(i) / rate;
    double f = tone.freq * std::pow(ratio, t / len);
    if (tone.vibratoDepth > 0) f *= 1 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
    buf[static_cast<std::size_t>(at)] +=
        static_cast<float>(tone.amp * EnvelopeAt(tone.env, t, tone.hold) * Oscillator(tone.wave, phase));
    // Phase is accumulated from the current frequency, so glides and vibrato bend the pitch
    // without jumps in the waveform.
    phase += f / rate;
  }
}

void AddNoise(Buffer& buf, int rate, double startSec, const NoiseBurst& burst) {
  Noise noise(burst.seed);
  OnePole low;
  OnePole high;
  high.SetCutoff(burst.highPass, rate);
  const double len = burst.hold + burst.env.release;
  const long count = std::lround(len * rate);
  const long start = std::lround(startSec * rate);
  for (long i = 0; i < count && start + i < static_cast<long>(buf.size()); ++i) {
    const double t = static_cast<double>(i) / rate;
    low.SetCutoff(burst.lowFrom * std::pow(burst.lowTo / burst.lowFrom, t / len), rate);
    double x = low.LowPass(noise.Next());
    if (burst.highPass > 0) x = high.HighPass(x);
    // Samples before the buffer's start are still generated and filtered, so the noise and filter
    // state are right when the audible part begins.
    if (start + i >= 0)
      buf[static_cast<std::size_t>(start + i)] +=
          static_cast<float>(burst.amp * EnvelopeAt(burst.env, t, burst.hold) * x);
  }
}

void Normalise(Buffer& buf, double peak) {
  float top = 0;
  for (float s : buf) top = std::max(top, std::abs(s));
  if (top <= 0) return;
  const auto gain = static_cast<float>(peak / top);
  for (float& s : buf) s *= gain;
}

void FadeEdges(Buffer& buf, int rate, double inSec, double outSec) {
  const auto n = buf.size();
  auto ramp = [](double x) { return 0.5 - 0.5 * std::cos(std::numbers::pi * x); };
  // Each fade is capped at the buffer length, so in a very short clip the two may overlap. A
  // zero-length fade skips its loop and the division.
  const auto in = std::min(n, static_cast<std::size_t>(inSec * rate));
  const auto out = std::min(n, static_cast<std::size_t>(outSec * rate));
  for (std::size_t i = 0; i < in; ++i) buf[i] *= static_cast<float>(ramp(static_cast<double>(i) / in));
  // The last sample lands on exactly zero.
  for (std::size_t i = 0; i < out; ++i)
    buf[n - 1 - i] *= static_cast<float>(ramp(static_cast<double>(i) / out));
}

void RotateToQuietStart(Buffer& buf, std::size_t maxShift) {
  const std::size_t n = buf.size();
  if (n < 2) return;
  std::size_t best = 0;
  // The sample before i becomes the last one after rotation, so both sides of the new seam are
  // weighed. Ties keep the earliest position.
  auto cost = [&](std::size_t i) { return std::abs(buf[i]) + std::abs(buf[(i + n - 1) % n]); };
  for (std::size_t i = 1; i < std::min(maxShift, n); ++i)
    if (cost(i) < cost(best)) best = i;
  std::rotate(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(best), buf.end());
}

void AddWrappedEcho(Buffer& buf, int rate, double delaySec, double feedback, int taps) {
  // Every tap reads this untouched copy; reading buf would echo the earlier taps again.
  const Buffer dry = buf;
  const std::size_t n = buf.size();
  const auto delay = static_cast<std::size_t>(std::lround(delaySec * rate));
  double gain = 1;
  for (int k = 1; k <= taps; ++k) {
    gain *= feedback;
    // Keeping shift below n stops the unsigned index underflowing: with n = 10 and shift 2, sample
    // 0 takes dry sample 8.
    const std::size_t shift = (delay * static_cast<std::size_t>(k)) % n;
    for (std::size_t i = 0; i < n; ++i)
      buf[i] += static_cast<float>(gain) * dry[(i + n - shift) % n];
  }
}

}  // namespace sfxgen
