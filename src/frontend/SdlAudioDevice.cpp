/*
 * Plays clips through SDL_mixer, or through a simulated device when no mixer can be opened. Load
 * keeps decoded chunks and returns their index as the clip's id; Play starts one on a free channel
 * and returns a voice, an index into the growing voiceChannel_. As channels are reused,
 * channelVoice_ records the latest voice on each, and Stop and IsPlaying act on a voice only while
 * it still owns its channel.
 */
#include "frontend/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>

#include "engine/TextAssets.h"
#include "frontend/WarnOnce.h"
#include "platform/Log.h"

namespace frontend {

namespace {
// The number of sounds that can play at once; with all channels busy, Play returns -1.
constexpr int kChannels = 32;
}

SdlAudioDevice::SdlAudioDevice() {
  open_ = OpenMixer();
  if (!open_) {
    platform::LogWarning("FRONTEND", std::string("audio device unavailable, sound is simulated: ") + Mix_GetError());
    fallback_ = std::make_unique<engine::SimulatedAudioDevice>();
  }
}

bool SdlAudioDevice::OpenMixer() {
  auto tryOpen = [this]() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    sdlAudioInit_ = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    // A failed attempt undoes its own initialisation, so the second one starts the subsystem
    // afresh and picks up the driver variable.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioInit_ = false;
    return false;
  };
  if (!tryOpen()) {
    // No sound card (a server, xvfb): SDL's dummy driver still mixes, silently,
    // so channels finish in real time.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!tryOpen()) return false;
  }
  Mix_AllocateChannels(kChannels);
  channelVoice_.assign(kChannels, -1);
  return true;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (!open_) return;
  // Playback stops before the chunks it reads are freed, and the chunks go before the mixer
  // closes.
  Mix_HaltChannel(-1);
  for (Mix_Chunk* c : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

engine::AudioClip SdlAudioDevice::Load(const std::string& assetPath) {
  // Read before the fallback is asked, so a missing file gives a warning and an invalid clip even
  // when sound is simulated.
  std::optional<std::string> bytes = engine::ReadAssetFile(assetPath, platform::kMaxClipBytes);
  if (!bytes) {
    WarnOnce("clip:" + assetPath, "clip missing: " + assetPath);
    return {};
  }
  if (!open_) return fallback_->Load(assetPath);
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
  if (!chunk) {
    WarnOnce("clip:" + assetPath, "clip unreadable: " + assetPath + " (" + Mix_GetError() + ")");
    return {};
  }
  float length = engine::WavLengthSeconds(*bytes);
  if (length < 0) {
    // Not plain PCM: work it out from the converted samples.
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    // The chunk is already in the mixer's output format: at 44100 Hz, 16-bit stereo, a frame is 4
    // bytes and 176400 bytes last one second.
    int frameBytes = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
    length = freq > 0 && frameBytes > 0 ? static_cast<float>(chunk->alen) / static_cast<float>(freq * frameBytes) : 0;
  }
  chunks_.push_back(chunk);
  return {static_cast<int>(chunks_.size()) - 1, length, assetPath};
}

int SdlAudioDevice::Play(const engine::AudioClip& clip, float volume, bool loop) {
  if (!open_) return fallback_->Play(clip, volume, loop);
  if (!clip.valid() || clip.id >= static_cast<int>(chunks_.size())) return -1;
  int channel = Mix_PlayChannel(-1, chunks_[static_cast<std::size_t>(clip.id)], loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) return -1;
  // Set on each play, since a channel keeps the volume of its previous sound; 0.5 becomes 64 of
  // 128.
  Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  int voice = static_cast<int>(voiceChannel_.size());
  voiceChannel_.push_back(channel);
  // Takes the channel over from any finished voice, whose number then reads as not playing.
  channelVoice_[static_cast<std::size_t>(channel)] = voice;
  return voice;
}

void SdlAudioDevice::Stop(int voice) {
  if (!open_) return fallback_->Stop(voice);
  if (voice < 0 || voice >= static_cast<int>(voiceChannel_.size())) return;
  int channel = voiceChannel_[static_cast<std::size_t>(voice)];
  if (channelVoice_[static_cast<std::size_t>(channel)] != voice) return;  // channel reused by a later voice
  Mix_HaltChannel(channel);
  channelVoice_[static_cast<std::size_t>(channel)] = -1;
}

bool SdlAudioDevice::IsPlaying(int voice) {
  if (!open_) return fallback_->IsPlaying(voice);
  if (voice < 0 || voice >= static_cast<int>(voiceChannel_.size())) return false;
  int channel = voiceChannel_[static_cast<std::size_t>(voice)];
  return channelVoice_[static_cast<std::size_t>(channel)] == voice && Mix_Playing(channel) != 0;
}

void SdlAudioDevice::Advance(float dt) {
  // The mixer advances in real time by itself; only the simulated device needs the time step.
  if (!open_) fallback_->Advance(dt);
}

}  // namespace frontend
