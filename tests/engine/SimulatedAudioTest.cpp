#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/Audio.h"
#include "engine/TextAssets.h"

namespace engine {
namespace {

class SimulatedAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldRoot_ = AssetRoot();
    SetAssetRoot(DROVIX_TEST_ASSETS);
  }
  void TearDown() override { SetAssetRoot(oldRoot_); }
  SimulatedAudioDevice device;

 private:
  std::string oldRoot_;
};

TEST_F(SimulatedAudioTest, AClipLoadedAgainIsTheSameClip) {
  const AudioClip first = device.Load("audio/clips/Click.wav");
  ASSERT_TRUE(first.valid());
  for (int i = 0; i < 100; ++i) EXPECT_EQ(device.Load("audio/clips/Click.wav").id, first.id);
  EXPECT_EQ(device.clipsHeld(), 1u);
}

// A long run plays thousands of one-shots; once over they are gone, while a
// loop stays until stopped.
TEST_F(SimulatedAudioTest, FinishedVoicesAreDropped) {
  const AudioClip clip = device.Load("audio/clips/Click.wav");
  // A clip of zero length would make the Advance calls below move no time.
  ASSERT_GT(clip.length, 0);
  const int loop = device.Play(clip, 1, true);
  std::vector<int> shots;
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < 20; ++i) shots.push_back(device.Play(clip, 1, false));
    EXPECT_TRUE(device.IsPlaying(shots.back()));
    device.Advance(clip.length / 2);
    EXPECT_TRUE(device.IsPlaying(shots.back()));
    device.Advance(clip.length);
    // After one and a half clip lengths all 20 shots of this round are over, and the one voice
    // left is the loop.
    EXPECT_EQ(device.voicesHeld(), 1u);
  }
  for (int id : shots) EXPECT_FALSE(device.IsPlaying(id));
  EXPECT_TRUE(device.IsPlaying(loop));
  device.Stop(loop);
  EXPECT_FALSE(device.IsPlaying(loop));
  EXPECT_EQ(device.voicesHeld(), 0u);
  // 50 rounds of 20 shots and the loop make 1001; the count includes voices already dropped.
  EXPECT_EQ(device.voicesStarted(), 1001);
}

TEST_F(SimulatedAudioTest, StoppingOneVoiceLeavesTheOthers) {
  const AudioClip clip = device.Load("audio/clips/Click.wav");
  const int a = device.Play(clip, 1, false), b = device.Play(clip, 1, false), c = device.Play(clip, 1, true);
  device.Stop(b);
  // Stopping a voice twice, or an id that was not handed out, must leave the other voices playing.
  device.Stop(b);
  device.Stop(12345);
  EXPECT_TRUE(device.IsPlaying(a));
  EXPECT_FALSE(device.IsPlaying(b));
  EXPECT_TRUE(device.IsPlaying(c));
  EXPECT_FALSE(device.IsPlaying(-1));
}

// A PCM WAV of `samples` 16-bit mono samples at 8 kHz, with a chunk of
// `padding` bytes between the format and the samples.
std::string Wav(std::uint32_t samples, std::uint32_t padding) {
  auto le32 = [](std::string& s, std::uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i))); };
  auto le16 = [](std::string& s, std::uint16_t v) { s.push_back(static_cast<char>(v)); s.push_back(static_cast<char>(v >> 8)); };
  std::string w = "RIFF";
  le32(w, 0);
  w += "WAVEfmt ";
  le32(w, 16);
  le16(w, 1);      // PCM
  le16(w, 1);      // mono
  le32(w, 8000);   // samples a second
  le32(w, 16000);  // bytes a second
  le16(w, 2);
  le16(w, 16);
  if (padding) {
    w += "LIST";
    le32(w, padding);
    w.append(padding, '\0');
  }
  w += "data";
  le32(w, samples * 2);
  w.append(samples * 2, '\0');
  return w;
}

// The device reads a clip's head only; the length must be the whole file's.
TEST(SimulatedAudioLength, AClipsLengthIsReadFromItsHeader) {
  std::string dir = (std::filesystem::temp_directory_path() / "drovix-audio-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string oldRoot = AssetRoot();
  SetAssetRoot(dir);
  struct Case {
    const char* name;
    std::uint32_t samples, padding;
  };
  // Seconds at 16,000 bytes a second: 0.5, 2, and 1 behind chunks longer than any head.
  for (const Case c : {Case{"short.wav", 4000, 0}, Case{"long.wav", 16000, 0}, Case{"padded.wav", 8000, 20000}}) {
    const std::string bytes = Wav(c.samples, c.padding);
    std::ofstream(dir + "/" + c.name, std::ios::binary) << bytes;
    SimulatedAudioDevice device;
    const AudioClip clip = device.Load(c.name);
    ASSERT_TRUE(clip.valid()) << c.name;
    EXPECT_FLOAT_EQ(clip.length, static_cast<float>(c.samples) / 8000.0f) << c.name;
    EXPECT_FLOAT_EQ(clip.length, WavLengthSeconds(bytes)) << c.name;
    // From the first 44 bytes and the size alone, when the samples' header is among them.
    if (c.padding == 0) {
      EXPECT_FLOAT_EQ(WavLengthSeconds(bytes.substr(0, 44), bytes.size()), clip.length) << c.name;
    }
  }
  SetAssetRoot(oldRoot);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
