/*
 * Keeps track of which sounds are playing by counting game time against clip lengths read from WAV
 * headers. An AudioSource forwards to the one shared device, which returns a voice id that the
 * source keeps for later stop and status calls. Simulated voices run down only through Advance,
 * while a source's delayed start runs down in its own Update.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cstring>

#include "engine/TextAssets.h"
#include "engine/World.h"
#include "platform/Log.h"

namespace engine {

namespace {
std::shared_ptr<AudioDevice>& Device() {
  static std::shared_ptr<AudioDevice> device = std::make_shared<SimulatedAudioDevice>();
  return device;
}

// Copies the bytes because p may be unaligned; the caller must ensure four are readable.
std::uint32_t Le32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
std::uint16_t Le16(const char* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
}  // namespace

// Enough for the RIFF header, a format chunk and the usual small chunks before the samples.
constexpr std::size_t kWavHeadBytes = 4096;

float WavLengthSeconds(const std::string& b) { return WavLengthSeconds(b, b.size()); }

float WavLengthSeconds(const std::string& b, std::uint64_t fileSize) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return -1;
  std::uint32_t byteRate = 0;
  std::size_t pos = 12;
  while (pos + 8 <= b.size()) {
    std::string id = b.substr(pos, 4);
    std::uint32_t size = Le32(b.data() + pos + 4);
    if (id == "fmt " && pos + 8 + 16 <= b.size()) {
      if (Le16(b.data() + pos + 8) != 1) return -1;  // PCM only
      byteRate = Le32(b.data() + pos + 8 + 8);
    } else if (id == "data") {
      // The format chunk must come first; without a byte rate the division below has no meaning.
      if (byteRate == 0) return -1;
      // A declared size beyond the end of the file is cut to what is there: 88200 bytes present at
      // 44100 bytes per second give 2 seconds.
      const std::uint64_t avail = fileSize > pos + 8 ? fileSize - (pos + 8) : 0;
      return static_cast<float>(std::min<std::uint64_t>(size, avail)) / static_cast<float>(byteRate);
    }
    // Chunk bodies are padded to an even length, so a size of 3 moves on by 8 + 3 + 1 = 12.
    pos += 8 + size + (size & 1);
  }
  return -1;
}

AudioClip SimulatedAudioDevice::Load(const std::string& assetPath) {
  if (auto it = clips_.find(assetPath); it != clips_.end()) return it->second;
  // The length is in the header: the samples are not needed to count time.
  std::uint64_t size = 0;
  auto head = ReadAssetHead(assetPath, platform::kMaxClipBytes, kWavHeadBytes, &size);
  float len = head ? WavLengthSeconds(*head, size) : -1;
  if (len < 0 && head && head->size() < size) {
    // Chunks before the samples longer than the head: read it all.
    auto bytes = ReadAssetFile(assetPath, platform::kMaxClipBytes);
    len = bytes ? WavLengthSeconds(*bytes) : -1;
  }
  if (len < 0) {
    platform::LogWarning("AUDIO", "cannot load clip " + assetPath);
    return {};
  }
  // Clips are never removed, so the count serves as the next unused id. Failures are not stored,
  // and a later Load tries the path again.
  AudioClip c{static_cast<int>(clips_.size()), len, assetPath};
  clips_.emplace(assetPath, c);
  return c;
}

int SimulatedAudioDevice::Play(const AudioClip& clip, float, bool loop) {
  if (!clip.valid()) return -1;
  const int id = next_++;
  voices_.push_back({id, clip.length, loop});
  return id;
}

void SimulatedAudioDevice::Stop(int voice) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool SimulatedAudioDevice::IsPlaying(int voice) {
  // Ids only grow, so the held voices stay sorted by id.
  auto it = std::lower_bound(voices_.begin(), voices_.end(), voice, [](const Voice& v, int id) { return v.id < id; });
  // The search may land on a later voice: with 2 and 5 held, asking for 3 finds 5, hence the
  // equality check.
  return it != voices_.end() && it->id == voice;
}

void SimulatedAudioDevice::Advance(float dt) {
  for (auto& v : voices_)
    if (!v.loop) v.remaining -= dt;
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.remaining <= 0; });
}

void SetAudioDevice(std::shared_ptr<AudioDevice> device) {
  // Null installs a fresh simulated device, so GetAudioDevice always has something to dereference.
  Device() = device ? std::move(device) : std::make_shared<SimulatedAudioDevice>();
}
AudioDevice& GetAudioDevice() { return *Device(); }

void AudioSource::Play() {
  Stop();
  voice_ = GetAudioDevice().Play(clip, volume, loop);
}

void AudioSource::PlayDelayed(float delay) {
  Stop();
  if (delay <= 0) {
    Play();
    return;
  }
  delay_ = delay;
}

void AudioSource::Stop() {
  delay_ = -1;
  if (voice_ >= 0) GetAudioDevice().Stop(voice_);
  voice_ = -1;
}

bool AudioSource::isPlaying() const { return delay_ >= 0 || (voice_ >= 0 && GetAudioDevice().IsPlaying(voice_)); }

void AudioSource::Update() {
  if (delay_ < 0) return;
  delay_ -= world()->time().deltaTime;
  if (delay_ <= 0) {
    // Zero still counts as waiting, so a countdown ending exactly there must be reset.
    delay_ = -1;
    voice_ = GetAudioDevice().Play(clip, volume, loop);
  }
}

// A looping voice never runs out, so it would outlive its source without this.
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
