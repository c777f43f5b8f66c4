/*
 * Loads clip descriptions, plays them by id and keeps track of what is sounding. LoadAllClip turns
 * each labelled asset into a SoundInfo, and Play looks one up, checks the switch for its type and
 * creates an audio source on a child node. One-shot sounds go to PlayingAudioSources and looping
 * ones to LoopingAudioSources. Update sweeps finished one-shots, while loops last until they are
 * stopped. Both the sweep and the stop methods remove entries through StopWhere, which destroys
 * the node along with the entry.
 */
#include "game/audio/SoundManager.h"

#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/ui/Widgets.h"
#include "game/flow/GeneralDataManager.h"
#include "platform/JsonDepth.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace game {

// The switches are static, so they can be read without a SoundManager instance. These setters only
// store the value; SetSoundTypeOnOff is the one that also starts or stops sounds.
bool SoundManager::IsMusicOn() { return ReadSwitch(keys::IsMusicOn); }
void SoundManager::SetIsMusicOn(bool on) { WriteSwitch(keys::IsMusicOn, on); }
bool SoundManager::IsSoundOn() { return ReadSwitch(keys::IsSoundOn); }
void SoundManager::SetIsSoundOn(bool on) { WriteSwitch(keys::IsSoundOn, on); }
bool SoundManager::IsVibrationOn() { return ReadSwitch(keys::IsVibrationOn); }
void SoundManager::SetIsVibrationOn(bool on) { WriteSwitch(keys::IsVibrationOn, on); }

// Returns false with a reason in error, if given, when the text doesn't parse, isn't an object or
// has an unknown type. An absent or wrongly typed id or clip becomes an empty string and still
// succeeds. On an unknown type, info.id and clipPath have already been written, so callers should
// use the outputs only after true.
bool ParseClipInfo(const std::string& json, SoundManager::SoundInfo& info, std::string* clipPath, std::string* error) {
  auto fail = [&](std::string why) {
    if (error != nullptr) *error = std::move(why);
    return false;
  };
  std::string parseError;
  auto parsed = platform::ParseJsonBounded(json, &parseError);
  if (!parsed) return fail(parseError);
  const nlohmann::json& j = *parsed;
  if (!j.is_object()) return fail("not a JSON object");
  auto str = [&](const char* k) { return j.contains(k) && j[k].is_string() ? j[k].get<std::string>() : std::string(); };
  info.id = str("id");
  *clipPath = str("clip");
  // A missing type means a sound effect; 0 says the same explicitly, 1 is music, and a value such
  // as 2 rejects the asset.
  info.type = SoundType::SoundEffect;
  if (j.contains("type")) {
    const nlohmann::json& type = j["type"];
    if (type == 1) {
      info.type = SoundType::Music;
    } else if (type != 0) {
      return fail("unknown type " + type.dump());
    }
  }
  info.playAndLoopOnStart = j.contains("playAndLoopOnStart") && j["playAndLoopOnStart"].is_boolean() &&
                            j["playAndLoopOnStart"].get<bool>();
  info.clipVolume = j.contains("clipVolume") && j["clipVolume"].is_number() ? j["clipVolume"].get<float>() : 1.0f;
  return true;
}

// Coroutine started from Start. It waits for the asset query, then issues one load per frame to
// spread the work out. A clip becomes playable when its completion callback appends it to
// soundInfos.
engine::Routine SoundManager::LoadAllClip() {
  auto query = engine::Assets().LoadResourceLocationsAsync("AudioClip");
  engine::WaitUntil queried{[query] { return query->IsDone(); }};
  co_await queried;
  engine::Ref<SoundManager> self(this);
  for (const std::string& location : query->locations()) {
    auto load = engine::Assets().LoadDataAsync(location);
    co_await engine::NextFrame{};
    load->Completed([self, location](engine::AsyncOperation& op) {
      // The load can finish after the manager is gone, so the callback goes through the reference
      // instead of this. A failed load or bad description drops only that clip.
      SoundManager* sm = self.get();
      if (!sm || op.Status() != engine::AsyncStatus::Succeeded) return;
      SoundInfo info;
      std::string clipPath;
      std::string why;
      if (!ParseClipInfo(op.text(), info, &clipPath, &why)) {
        platform::LogWarning("SOUND", "skipping clip info " + location + ": " + why);
        return;
      }
      // Clip paths are relative to the info's folder.
      auto slash = location.rfind('/');
      // For "audio/ui/click.json" the folder is "audio/ui/", slash included, so the clip path can
      // be appended directly. A location without a slash gives an empty folder.
      std::string folder = slash == std::string::npos ? "" : location.substr(0, slash + 1);
      info.audioClip = engine::GetAudioDevice().Load(folder + clipPath);
      sm->soundInfos.push_back(std::move(info));
    });
  }
  // Loops over a copy, so a change to soundInfos while Play runs can't invalidate the iteration.
  for (const auto& info : std::vector<SoundInfo>(soundInfos))
    if (info.playAndLoopOnStart) Play(info.id, true, 0);
}

const SoundManager::SoundInfo* SoundManager::GetSoundInfo(const std::string& id) const {
  for (const auto& info : soundInfos)
    if (info.id == id) return &info;
  return nullptr;
}

engine::AudioSource* SoundManager::CreateAudioSource(const std::string& id) {
  engine::Node* n = world()->CreateNode("sound_" + id, node());
  return n->AddComponent<engine::AudioSource>();
}

void SoundManager::Play(const std::string& id, bool loop, float playDelay) {
  // Background sound must not overlap itself, so running copies are stopped first. This happens
  // before the lookup and the switch check, so they stop even when nothing new starts.
  if (id == "bg_sound") {
    StopAllSounds(id, PlayingAudioSources);
    StopAllSounds(id, LoopingAudioSources);
  }
  const SoundInfo* found = GetSoundInfo(id);
  if (!found) {
    platform::LogError("SOUND", "[SoundManager] There is no Sound Info with the given id: " + id);
    return;
  }
  // Copied because the list entry keeps its own SoundInfo, independent of later growth of
  // soundInfos.
  SoundInfo info = *found;
  if (info.type == SoundType::Music && !IsMusicOn()) return;
  if (info.type == SoundType::SoundEffect && !IsSoundOn()) return;
  engine::AudioSource* source = CreateAudioSource(id);
  source->clip = info.audioClip;
  source->loop = loop;
  source->time = 0;
  source->volume = info.clipVolume;
  if (playDelay > 0)
    source->PlayDelayed(playDelay);
  else
    source->Play();
  (loop ? LoopingAudioSources : PlayingAudioSources).push_back({std::move(info), engine::Ref<engine::AudioSource>(source)});
}

// Stops and removes each entry the predicate accepts. The index moves on only past kept entries,
// because erasing shifts the next one into place: stopping A in A, B, A erases index 0, keeps B,
// then erases index 1. An entry whose source is already gone is simply erased.
template <class Match>
void SoundManager::StopWhere(std::vector<PlayingSound>& list, Match&& match) {
  for (std::size_t i = 0; i < list.size();) {
    if (!match(list[i])) {
      ++i;
      continue;
    }
    if (auto* src = list[i].AudioSource.get()) {
      src->Stop();
      world()->Destroy(src->node());
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void SoundManager::StopAllSounds(const std::string& id, std::vector<PlayingSound>& list) {
  StopWhere(list, [&](const PlayingSound& p) { return p.SoundInfo.id == id; });
}

void SoundManager::StopAllSounds(SoundType type, std::vector<PlayingSound>& list) {
  StopWhere(list, [&](const PlayingSound& p) { return p.SoundInfo.type == type; });
}

void SoundManager::Stop(const std::string& id) {
  StopAllSounds(id, PlayingAudioSources);
  StopAllSounds(id, LoopingAudioSources);
}

void SoundManager::Stop(SoundType type) {
  StopAllSounds(type, PlayingAudioSources);
  StopAllSounds(type, LoopingAudioSources);
}

void SoundManager::SetSoundTypeOnOff(SoundType type, bool isOn) {
  if (type == SoundType::Music) {
    // Returning when nothing changes keeps a repeated "on" from starting a second copy of each
    // looping sound. The new value is stored before PlayAtStart because Play checks the switch.
    if (IsMusicOn() == isOn) return;
    SetIsMusicOn(isOn);
  } else {
    if (IsSoundOn() == isOn) return;
    SetIsSoundOn(isOn);
  }
  if (isOn)
    PlayAtStart(type);
  else
    Stop(type);
}

void SoundManager::PlayAtStart(SoundType type) {
  for (const auto& info : std::vector<SoundInfo>(soundInfos))
    if (info.type == type && info.playAndLoopOnStart) Play(info.id, true, 0);
}

// Pauses or resumes music without touching the player's switch. Starting requires the looping list
// to be empty, so calling it twice doesn't layer tracks; with music switched off, both directions
// do nothing.
void SoundManager::PlayMusic(bool play) {
  bool on = IsMusicOn();
  if (play) {
    if (on && LoopingAudioSources.empty()) PlayAtStart(SoundType::Music);
  } else if (on) {
    Stop(SoundType::Music);
  }
}

// Looks only at looping sounds, so a track played once reports false. The first entry with the id
// decides.
bool SoundManager::Is_Playing_Music(const std::string& soundName) const {
  for (const auto& p : LoopingAudioSources)
    if (p.SoundInfo.id == soundName) return p.AudioSource && p.AudioSource->isPlaying();
  return false;
}

void SoundManager::Update() {
  StopWhere(PlayingAudioSources, [](const PlayingSound& p) { return !p.AudioSource || !p.AudioSource->isPlaying(); });
}

void Vibrator::PlayVibration(float amplitude, float frequency) {
  if (!SoundManager::IsVibrationOn()) return;
  if (auto* h = platform::Get().haptics) h->Pulse(amplitude, frequency);
}

void ButtonSound::Awake() {
  if (auto* button = node()->GetComponent<engine::Button>())
    button->AddListener([] {
      // The manager is looked up at each click, so the button holds no pointer that could outlive
      // it.
      if (auto* sm = SoundManager::Inst()) sm->Play("Click");
    });
}

}  // namespace game
