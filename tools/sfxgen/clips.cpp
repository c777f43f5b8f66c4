#include "clips.h"

#include <array>
#include <cmath>

namespace sfxgen {

namespace {

Buffer Silence(double seconds, int rate) {
  return Buffer(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0f);
}

// A struck bar: a few inharmonic partials, the high ones dying first, which reads as "metal/glass".
void AddBell(Buffer& buf, int rate, double start, double freq, double decay, double amp) {
  struct Partial {
    double ratio, amp, decay;
  };
  static constexpr std::array<Partial, 4> kPartials{{{1.0, 1.0, 1.0}, {2.0, 0.35, 0.6}, {2.76, 0.2, 0.35}, {5.4, 0.08, 0.2}}};
  for (const Partial& p : kPartials) {
    const double d = decay * p.decay;
    AddTone(buf, rate, start,
            {.freq = freq * p.ratio, .amp = amp * p.amp, .hold = 0.002 + d, .env = {.attack = 0.002, .decay = d}});
  }
}

// A horn-like note for the fanfare: a triangle with its second and third harmonics.
void AddBrass(Buffer& buf, int rate, double start, int midi, double hold, double amp) {
  const Adsr env{.attack = 0.02, .decay = 0.12, .sustain = 0.7, .release = 0.25};
  const double f = MidiToHz(midi);
  AddTone(buf, rate, start, {.freq = f, .amp = amp, .hold = hold, .env = env, .wave = Wave::Triangle});
  AddTone(buf, rate, start, {.freq = 2 * f, .amp = 0.3 * amp, .hold = hold, .env = env});
  AddTone(buf, rate, start, {.freq = 3 * f, .amp = 0.12 * amp, .hold = hold, .env = env});
}

// A UI tap: a short falling blip over a tick of bright noise.
Buffer Click(int rate) {
  Buffer b = Silence(0.05, rate);
  AddTone(b, rate, 0, {.freq = 2200, .freqEnd = 1400, .amp = 0.7, .hold = 0.036, .env = {.attack = 0.001, .decay = 0.035}});
  AddNoise(b, rate, 0, {.hold = 0.009, .env = {.attack = 0.0005, .decay = 0.0085}, .amp = 0.5, .highPass = 2500, .seed = 11});
  return b;
}

// A pin sliding out: noise whose brightness rises, over a soft upward glide.
Buffer PinMove(int rate) {
  Buffer b = Silence(0.32, rate);
  AddNoise(b, rate, 0,
           {.hold = 0.3, .env = {.attack = 0.07, .decay = 0.23}, .amp = 1.0, .lowFrom = 600, .lowTo = 5000, .highPass = 300, .seed = 23});
  AddTone(b, rate, 0,
          {.freq = 220, .freqEnd = 520, .amp = 0.12, .hold = 0.28, .env = {.attack = 0.03, .decay = 0.25}, .wave = Wave::Triangle});
  return b;
}

// A grey ball catching a colour: a quick pop, then a small chime.
Buffer TouchBall(int rate) {
  Buffer b = Silence(0.24, rate);
  AddTone(b, rate, 0, {.freq = 900, .freqEnd = 450, .amp = 0.6, .hold = 0.045, .env = {.attack = 0.001, .decay = 0.044}});
  AddBell(b, rate, 0.008, MidiToHz(88), 0.2, 0.45);  // E6
  return b;
}

// An explosion: a darkening roar, a sharp crack on top and a falling low thump under it.
Buffer BombBlast(int rate) {
  Buffer b = Silence(0.8, rate);
  AddNoise(b, rate, 0,
           {.hold = 0.78, .env = {.attack = 0.003, .decay = 0.775}, .amp = 1.4, .lowFrom = 5000, .lowTo = 250, .seed = 37});
  AddNoise(b, rate, 0, {.hold = 0.025, .env = {.attack = 0.001, .decay = 0.024}, .amp = 0.6, .highPass = 1500, .seed = 41});
  AddTone(b, rate, 0, {.freq = 110, .freqEnd = 42, .amp = 0.9, .hold = 0.5, .env = {.attack = 0.002, .decay = 0.498}});
  return b;
}

// Every third ball in: two bright bell strikes a fifth apart.
Buffer GemRing(int rate) {
  Buffer b = Silence(0.7, rate);
  AddBell(b, rate, 0, MidiToHz(88), 0.55, 0.6);     // E6
  AddBell(b, rate, 0.06, MidiToHz(95), 0.58, 0.5);  // B6
  return b;
}

// The last ball in: a rising major arpeggio whose top note rings on.
Buffer GemBasket(int rate) {
  Buffer b = Silence(0.85, rate);
  static constexpr std::array<int, 4> kNotes{72, 76, 79, 84};  // C5 E5 G5 C6
  for (std::size_t i = 0; i < kNotes.size(); ++i) {
    const bool last = i + 1 == kNotes.size();
    const Adsr env{.attack = 0.004, .decay = 0.15, .sustain = 0.35, .release = last ? 0.3 : 0.2};
    const Tone tone{.freq = MidiToHz(kNotes[i]),
                    .amp = 0.5,
                    .hold = last ? 0.25 : 0.12,
                    .env = env,
                    .wave = Wave::Triangle,
                    .vibratoHz = last ? 6.0 : 0.0,
                    .vibratoDepth = last ? 0.004 : 0.0};
    const double start = 0.09 * static_cast<double>(i);
    AddTone(b, rate, start, tone);
    Tone octave = tone;
    octave.freq *= 2;
    octave.amp = 0.2;
    octave.wave = Wave::Sine;
    AddTone(b, rate, start, octave);
  }
  return b;
}

// One coin: a two-step metallic ding, short enough for coins 0.1 s apart to stay distinct.
Buffer CoinCollect(int rate) {
  Buffer b = Silence(0.09, rate);
  AddTone(b, rate, 0, {.freq = MidiToHz(83), .amp = 0.5, .hold = 0.028, .env = {.attack = 0.001, .decay = 0.027}});  // B5
  AddBell(b, rate, 0.022, MidiToHz(88), 0.06, 0.6);                                                       // E6
  return b;
}

// The level-complete popup: a triplet pickup into a held major chord.
Buffer LevelComp(int rate) {
  Buffer b = Silence(1.5, rate);
  AddBrass(b, rate, 0.00, 67, 0.07, 0.4);  // G4 G4 G4
  AddBrass(b, rate, 0.11, 67, 0.07, 0.4);
  AddBrass(b, rate, 0.22, 67, 0.07, 0.4);
  AddBrass(b, rate, 0.33, 72, 0.22, 0.5);  // C5
  for (int midi : {60, 64, 67, 72, 76}) AddBrass(b, rate, 0.62, midi, 0.58, 0.3);  // C major
  AddBell(b, rate, 0.62, MidiToHz(96), 0.6, 0.25);  // C7 sparkle on the chord
  return b;
}

constexpr std::array<ClipSpec, 9> kClips{{
    {"Click", 44100, false, 0.03, 0.15, Click},
    {"PinMove", 44100, false, 0.2, 0.6, PinMove},
    {"TouchBall", 44100, false, 0.1, 0.5, TouchBall},
    {"BombBlast", 44100, false, 0.6, 1.0, BombBlast},
    {"GemRing", 44100, false, 0.3, 1.0, GemRing},
    {"GemBasket", 44100, false, 0.6, 1.0, GemBasket},
    {"CoinCollect", 44100, false, 0.03, 0.1, CoinCollect},
    {"LevelComp", 44100, false, 1.2, 1.8, LevelComp},
    // The music runs at half rate: it is soft, mostly below 5 kHz, and the longest file by far.
    {"bg_sound", 22050, true, 16.0, 24.0, RenderMusic},
}};

}  // namespace

std::span<const ClipSpec> AllClips() { return kClips; }

Buffer RenderClip(const ClipSpec& clip) {
  Buffer b = clip.render(clip.rate);
  if (clip.loop) {
    RotateToQuietStart(b, static_cast<std::size_t>(0.01 * clip.rate));
  } else {
    FadeEdges(b, clip.rate, 0.001, 0.01);
  }
  Normalise(b, kPeak);
  return b;
}

}  // namespace sfxgen
