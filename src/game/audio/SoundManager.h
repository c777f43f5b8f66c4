#pragma once
// Named sound effects and music with on/off switches, each playing sound on a
// child object of its own; clips are labelled data assets loaded at start.
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "game/flow/SingletonComponent.h"

namespace game {

enum class SoundType { SoundEffect = 0, Music = 1 };

class SoundManager final : public SingletonComponent<SoundManager> {
 public:
  struct SoundInfo {
    std::string id;
    engine::AudioClip audioClip;
    SoundType type = SoundType::SoundEffect;
    bool playAndLoopOnStart = false;
    float clipVolume = 1;
  };
  struct PlayingSound {
    game::SoundManager::SoundInfo SoundInfo;
    engine::Ref<engine::AudioSource> AudioSource;
  };

  std::vector<SoundInfo> soundInfos;
  std::vector<PlayingSound> PlayingAudioSources;
  std::vector<PlayingSound> LoopingAudioSources;

  static bool IsMusicOn();
  static void SetIsMusicOn(bool on);
  static bool IsSoundOn();
  static void SetIsSoundOn(bool on);
  static bool IsVibrationOn();
  static void SetIsVibrationOn(bool on);

  void Play(const std::string& id) { Play(id, false, 0); }
  void Play(const std::string& id, bool loop, float playDelay);
  void Stop(const std::string& id);
  void Stop(SoundType type);
  void SetSoundTypeOnOff(SoundType type, bool isOn);
  void PlayMusic(bool play);
  void PlayAtStart(SoundType type);
  bool Is_Playing_Music(const std::string& soundName) const;
  void StopAllSounds(const std::string& id, std::vector<PlayingSound>& list);
  void StopAllSounds(SoundType type, std::vector<PlayingSound>& list);
  const SoundInfo* GetSoundInfo(const std::string& id) const;
  engine::AudioSource* CreateAudioSource(const std::string& id);
  engine::Routine LoadAllClip();

  // Own creation step: the playing lists exist from creation (so it is never registered).
  void Awake() override {}
  void Start() override { StartCoroutine(LoadAllClip()); }
  void Update() override;
  std::string_view TypeName() const override { return "SoundManager"; }

 private:
  template <class Match>
  void StopWhere(std::vector<PlayingSound>& list, Match&& match);
};

/// One haptic pulse when vibration is on.
class Vibrator {
 public:
  static void PlayVibration(float amplitude, float frequency);
};

/// On a button's node: every click plays "Click".
class ButtonSound final : public engine::Component {
 public:
  void Awake() override;
  std::string_view TypeName() const override { return "ButtonSound"; }
};

/// Reads one clip-info data asset ({"id", "clip", "type", "playAndLoopOnStart", "clipVolume"}).
bool ParseClipInfo(const std::string& json, SoundManager::SoundInfo& info, std::string* clipPath,
                   std::string* error = nullptr);

}  // namespace game
