#pragma once
// Audio playback: an audio source component over an audio device. The desktop
// device plays through SDL2_mixer; headless runs and tests use the simulated
// device, which knows every clip's length so "is it still playing" follows
// game time exactly.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

/// A loaded clip: the device's id and its length in seconds.
struct AudioClip {
  int id = -1;
  float length = 0;
  std::string path;
  bool valid() const { return id >= 0; }
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  /// Loads a WAV file (path under the asset root); invalid clip (logged) on failure.
  virtual AudioClip Load(const std::string& assetPath) = 0;
  /// Starts a voice now; returns its id (>= 0), or -1 when it cannot play.
  virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual bool IsPlaying(int voice) = 0;
  /// Game time moved on by dt seconds (the simulated device counts it).
  virtual void Advance(float dt) = 0;
};

/// Counts time instead of making sound. Clip lengths come from the WAV headers.
/// Clips are kept once per path and finished voices are dropped, so a long
/// headless run stays the same size.
class SimulatedAudioDevice final : public AudioDevice {
 public:
  AudioClip Load(const std::string& assetPath) override;
  int Play(const AudioClip& clip, float volume, bool loop) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) override;
  void Advance(float dt) override;
  /// Voices started so far (for tests).
  int voicesStarted() const { return next_; }
  /// Voices still held: playing now (for tests).
  std::size_t voicesHeld() const { return voices_.size(); }
  /// Distinct clips loaded (for tests).
  std::size_t clipsHeld() const { return clips_.size(); }

 private:
  struct Voice {
    int id;
    float remaining;
    bool loop;
  };
  std::vector<Voice> voices_;  // playing voices, in start order
  std::map<std::string, AudioClip, std::less<>> clips_;
  int next_ = 0;
};

/// Reads the length in seconds of a PCM WAV file; negative when it is not one.
float WavLengthSeconds(const std::string& bytes);
/// The same from the file's first bytes and its whole size; negative also when
/// the data chunk's header lies past head.
float WavLengthSeconds(const std::string& head, std::uint64_t fileSize);

void SetAudioDevice(std::shared_ptr<AudioDevice> device);
AudioDevice& GetAudioDevice();

class AudioSource final : public Component {
 public:
  AudioClip clip;
  bool loop = false;
  float volume = 1;
  float time = 0;  // play position (only 0 is used)

  void Play();
  /// Starts after delay seconds of game time; reports playing while it waits.
  void PlayDelayed(float delay);
  void Stop();
  bool isPlaying() const;

  void Update() override;
  /// While a delayed start counts down.
  bool KeepsTicking() const override { return delay_ >= 0; }
  void OnDestroy() override;
  std::string_view TypeName() const override { return "AudioSource"; }

 private:
  int voice_ = -1;
  float delay_ = -1;  // >= 0 while waiting to start
};

}  // namespace engine
