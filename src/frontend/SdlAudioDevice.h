#pragma once
// Audio through SDL2_mixer. When no audio device opens (no sound card, a
// headless box) it logs once and counts time like the simulated device, so
// the game's "is it still playing" answers stay sensible.
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace frontend {

class SdlAudioDevice final : public engine::AudioDevice {
 public:
  /// Opens the audio device: the system's, else SDL's silent "dummy" driver,
  /// else the simulated fallback.
  SdlAudioDevice();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  /// Loads <asset root>/<path> (WAV); invalid clip, logged once per path, when it cannot.
  engine::AudioClip Load(const std::string& assetPath) override;
  /// Starts the clip on a free channel at volume 0..1; -1 when none is free.
  int Play(const engine::AudioClip& clip, float volume, bool loop) override;
  void Stop(int voice) override;
  /// Whether the voice is still sounding (a reused channel does not count).
  bool IsPlaying(int voice) override;
  /// Nothing for the mixer (it runs in real time); the fallback counts dt.
  void Advance(float dt) override;

  /// True when playing through SDL2_mixer, false in the simulated fallback.
  bool mixing() const { return open_; }

 private:
  bool OpenMixer();
  bool open_ = false;
  bool sdlAudioInit_ = false;
  std::unique_ptr<engine::SimulatedAudioDevice> fallback_;
  std::vector<Mix_Chunk*> chunks_;
  std::vector<int> channelVoice_;  // the voice each channel plays, -1: none
  std::vector<int> voiceChannel_;  // the channel each voice was given
};

}  // namespace frontend
