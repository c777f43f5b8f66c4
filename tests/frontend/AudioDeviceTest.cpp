/*
 * Runs the SDL audio device against a generated WAV file and checks loading, voices and the
 * handling of bad paths. The fixture selects SDL's dummy driver, writes half a second of sound
 * below a temporary asset root, and only then creates the device. The tests load that clip by its
 * path relative to the root and follow the voice numbers that Play returns.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "TestScene.h"
#include "engine/TextAssets.h"
#include "frontend/SdlAudioDevice.h"

namespace {

// A mono 16-bit PCM WAV of the given length.
std::string Wav(float seconds, int rate = 22050) {
  // WAV numbers are little-endian, so the lowest byte goes first, whatever the byte order of the
  // machine.
  auto le32 = [](std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto le16 = [](std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
  };
  // Half a second at 22050 Hz gives 11025 samples, or 22050 bytes of data.
  auto samples = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
  std::string w = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data chunk's header make 36.
  le32(w, 36 + samples * 2);
  w += "WAVEfmt ";
  le32(w, 16);
  le16(w, 1);
  le16(w, 1);
  le32(w, static_cast<std::uint32_t>(rate));
  // Bytes per second: one channel of 2 bytes for each sample.
  le32(w, static_cast<std::uint32_t>(rate) * 2);
  le16(w, 2);
  le16(w, 16);
  w += "data";
  le32(w, samples * 2);
  // A sawtooth from 0 to 19600 that repeats every 50 samples, 441 times a second at the default
  // rate; it stays within the signed 16-bit range.
  for (std::uint32_t i = 0; i < samples; ++i) le16(w, static_cast<std::uint16_t>((i % 50) * 400));
  return w;
}

class AudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Silent but real mixing, whatever sound hardware the machine has.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    root = fetest::TempFile("audio-assets");
    std::filesystem::create_directories(root + "/audio");
    std::ofstream(root + "/audio/pop.wav", std::ios::binary) << Wav(0.5f);
    // The asset root is global, so it is remembered here and put back in TearDown for the tests
    // that follow.
    oldRoot = engine::AssetRoot();
    engine::SetAssetRoot(root);
    device = std::make_unique<frontend::SdlAudioDevice>();
  }
  void TearDown() override {
    device.reset();
    engine::SetAssetRoot(oldRoot);
  }
  std::string root, oldRoot;
  std::unique_ptr<frontend::SdlAudioDevice> device;
};

TEST_F(AudioDeviceTest, LoadsClipsWithTheirLength) {
  EXPECT_TRUE(device->mixing());
  engine::AudioClip clip = device->Load("audio/pop.wav");
  ASSERT_TRUE(clip.valid());
  EXPECT_NEAR(clip.length, 0.5f, 1e-3f);
  EXPECT_EQ(clip.path, "audio/pop.wav");
}

TEST_F(AudioDeviceTest, VoicesPlayUntilStopped) {
  engine::AudioClip clip = device->Load("audio/pop.wav");
  int a = device->Play(clip, 0.8f, false);
  int b = device->Play(clip, 1.0f, true);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_TRUE(device->IsPlaying(a));
  EXPECT_TRUE(device->IsPlaying(b));
  device->Stop(a);
  EXPECT_FALSE(device->IsPlaying(a));
  EXPECT_TRUE(device->IsPlaying(b));
}

TEST_F(AudioDeviceTest, AStaleVoiceNeitherPlaysNorStopsTheChannelsNextSound) {
  engine::AudioClip clip = device->Load("audio/pop.wav");
  int first = device->Play(clip, 1, false);
  device->Stop(first);
  int second = device->Play(clip, 1, false);  // may reuse the channel
  // Stopping the old voice again must not silence the new one, even if both were given the same
  // channel.
  device->Stop(first);
  EXPECT_FALSE(device->IsPlaying(first));
  EXPECT_TRUE(device->IsPlaying(second));
}

TEST_F(AudioDeviceTest, MissingClipIsInvalidLogsOnceAndCannotPlay) {
  fetest::LogCapture log;
  EXPECT_FALSE(device->Load("audio/not_there_audio_test.wav").valid());
  EXPECT_FALSE(device->Load("audio/not_there_audio_test.wav").valid());
  EXPECT_EQ(log.lines.size(), 1u);
  // A default clip has no sound behind it; Play answers -1, and IsPlaying has to accept that value
  // as well as numbers never handed out.
  EXPECT_EQ(device->Play({}, 1, false), -1);
  EXPECT_FALSE(device->IsPlaying(-1));
  EXPECT_FALSE(device->IsPlaying(12345));
}

TEST_F(AudioDeviceTest, PathsLeavingTheAssetRootAreRefused) {
  // One path climbs out with dots, the other is absolute; both must give an invalid clip.
  EXPECT_FALSE(device->Load("../audio-assets/audio/pop.wav").valid());
  EXPECT_FALSE(device->Load("/etc/passwd").valid());
}

}  // namespace
