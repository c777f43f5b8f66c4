/*
 * Plays clips on a simulated audio device whose clock moves only when a test calls Advance, so
 * voice lifetimes can be checked without waiting. The fixture points the global asset root at the
 * test assets and restores it afterwards, so that other tests in the process keep their own root.
 */
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine
