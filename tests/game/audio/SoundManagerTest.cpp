/*
 * Checks sound playback, its on/off switches, vibration and the reading of clip descriptions. Most
 * tests boot the scene through Loaded(), which waits for the clip infos, and then judge playback
 * in two ways: by the child nodes named "sound_" plus the clip id, and by the manager's lists of
 * looping and one-shot sources. The music loop starts by itself, so one looping source is the
 * baseline in those tests. Two tests build a small asset folder of their own instead and have to
 * set it as the asset root before Boot.
 */
#include <filesystem>
#include <fstream>

#include "../flow/FlowTestSupport.h"
#include "engine/TextAssets.h"
#include "engine/ui/Widgets.h"
#include "game/audio/SoundManager.h"
#include "game/flow/GeneralDataManager.h"
#include "platform/Log.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

// On the shipped assets, so the real clip infos load.
class SoundManagerTest : public gametest::FlowFixture {
 protected:
  // Boots and lets the clip infos load (and the play-at-start loop begin).
  SoundManager& Loaded() {
    Boot();
    // The infos are not there as soon as Boot returns; without these frames the count below would
    // be taken too early.
    Frames(20);
    SoundManager* sm = SoundManager::Inst();
    EXPECT_NE(sm, nullptr);
    EXPECT_EQ(sm->soundInfos.size(), 9u);
    return *sm;
  }
  int Objects(SoundManager& sm, const std::string& name) {
    int n = 0;
    // A destroyed node can still be listed among the children until its removal is carried out, so
    // nodes pending destruction are left out and a sound counts as gone as soon as it is stopped.
    for (auto* c : sm.node()->children())
      if (c->name() == name && !c->destroyPending()) ++n;
    return n;
  }
};

TEST_F(SoundManagerTest, LoadsEveryClipAndStartsTheMusicLoop) {
  SoundManager& sm = Loaded();
  for (const char* id : {"Click", "PinMove", "TouchBall", "BombBlast", "GemRing", "GemBasket", "CoinCollect", "LevelComp",
                         "bg_sound"})
    EXPECT_NE(sm.GetSoundInfo(id), nullptr) << id;
  EXPECT_EQ(sm.GetSoundInfo("bg_sound")->type, SoundType::Music);
  EXPECT_TRUE(sm.Is_Playing_Music("bg_sound"));
  EXPECT_EQ(sm.LoopingAudioSources.size(), 1u);
  EXPECT_FALSE(sm.Is_Playing_Music("Click"));
}

TEST_F(SoundManagerTest, AtMostOneBackgroundLoop) {
  SoundManager& sm = Loaded();
  sm.Play("bg_sound", true, 0);
  // The replacement is a one-shot and moves from the looping list to the playing list, so the
  // check below adds up both lists.
  sm.Play("bg_sound");  // not looping this time: still replaces the loop
  Frames(1);
  EXPECT_EQ(Objects(sm, "sound_bg_sound"), 1);
  EXPECT_EQ(sm.LoopingAudioSources.size() + sm.PlayingAudioSources.size(), 1u);
}

TEST_F(SoundManagerTest, SwitchesAreReadOnEveryPlay) {
  SoundManager& sm = Loaded();
  // Both 0 and 2 must silence the clip: the switch is on for a stored 1, not for any value other
  // than zero. The manager is not told of the change, so Play itself has to read the store.
  for (int stored : {0, 2}) {
    store->SetInt(keys::IsSoundOn, stored);
    sm.Play("Click");
    EXPECT_EQ(Objects(sm, "sound_Click"), 0) << stored;
  }
  store->SetInt(keys::IsSoundOn, 1);
  sm.Play("Click");
  EXPECT_EQ(Objects(sm, "sound_Click"), 1);
}

TEST_F(SoundManagerTest, AFinishedClipIsSweptTheFrameAfterItEnds) {
  SoundManager& sm = Loaded();
  sm.Play("LevelComp");  // 1.5 s
  // At 1.44 s the 1.5 s clip is still sounding; 0.1 s later, at 1.54 s, it has ended and been
  // swept.
  Run(1.44f);
  EXPECT_EQ(Objects(sm, "sound_LevelComp"), 1);
  Run(0.1f);
  EXPECT_EQ(Objects(sm, "sound_LevelComp"), 0);
  EXPECT_TRUE(sm.PlayingAudioSources.empty());
}

TEST_F(SoundManagerTest, ADelayedStartReportsPlayingWhileItWaits) {
  SoundManager& sm = Loaded();
  sm.Play("TouchBall", false, 0.25f);  // a 0.24 s clip heard 0.25 s later
  // The clip ends at 0.25 + 0.24 = 0.49 s. At 0.4 s a sweep that ignored the delay would already
  // have removed it; at 0.6 s it must be gone.
  Run(0.4f);
  EXPECT_EQ(Objects(sm, "sound_TouchBall"), 1) << "not swept before it has played";
  Run(0.2f);
  EXPECT_EQ(Objects(sm, "sound_TouchBall"), 0);
}

TEST_F(SoundManagerTest, StopByIdAndByType) {
  SoundManager& sm = Loaded();
  sm.Play("LevelComp");
  sm.Play("BombBlast");
  sm.Stop("LevelComp");
  EXPECT_EQ(sm.PlayingAudioSources.size(), 1u);
  // Stopping by type must leave the other type alone: the loop goes and BombBlast plays on.
  sm.Stop(SoundType::Music);
  EXPECT_TRUE(sm.LoopingAudioSources.empty());
  EXPECT_EQ(sm.PlayingAudioSources.size(), 1u);
  sm.Stop(SoundType::SoundEffect);
  // childCount() also includes nodes waiting to be destroyed, so a frame has to pass before it can
  // reach 0.
  Frames(1);
  EXPECT_EQ(sm.node()->childCount(), 0);
}

TEST_F(SoundManagerTest, SwitchingAKindOnStartsItsLoopsOnce) {
  SoundManager& sm = Loaded();
  // Starting the loops again here would put a second music source beside the running one.
  sm.SetSoundTypeOnOff(SoundType::Music, true);  // already on: nothing at all
  EXPECT_EQ(sm.LoopingAudioSources.size(), 1u);
  sm.SetSoundTypeOnOff(SoundType::Music, false);
  EXPECT_TRUE(sm.LoopingAudioSources.empty());
  EXPECT_FALSE(SoundManager::IsMusicOn());
  // PlayMusic obeys the stored switch, so asking for music while it is off starts nothing.
  sm.PlayMusic(true);
  EXPECT_TRUE(sm.LoopingAudioSources.empty()) << "music is off";
  // Turning the kind on starts its loop without a separate PlayMusic call, which is why the call
  // after it must find one running and add none.
  sm.SetSoundTypeOnOff(SoundType::Music, true);
  EXPECT_EQ(sm.LoopingAudioSources.size(), 1u);
  sm.PlayMusic(true);
  EXPECT_EQ(sm.LoopingAudioSources.size(), 1u) << "a loop is already running";
  sm.PlayMusic(false);
  EXPECT_TRUE(sm.LoopingAudioSources.empty());
}

TEST_F(SoundManagerTest, UnknownIdsAreLoggedAndPlayNothing) {
  SoundManager& sm = Loaded();
  sm.Play("Trumpet");
  EXPECT_TRUE(Logged("[SoundManager] There is no Sound Info with the given id: Trumpet"));
  EXPECT_EQ(sm.node()->childCount(), 1);  // the music only
}

TEST_F(SoundManagerTest, ButtonsClick) {
  SoundManager& sm = Loaded();
  engine::Node* n = world().CreateNode("button");
  auto* b = n->AddComponent<engine::Button>();
  n->AddComponent<ButtonSound>();
  // Clicked directly and not through the pointer path, so this covers only the link from the
  // button to the "Click" sound.
  b->Click();
  EXPECT_EQ(Objects(sm, "sound_Click"), 1);
}

// Runs without Boot, so the vibration switch must work from the store alone, with no scene up.
TEST_F(SoundManagerTest, VibrationObeysItsSwitch) {
  store->SetInt(keys::IsVibrationOn, 0);
  Vibrator::PlayVibration(1, 1);
  EXPECT_TRUE(haptics.pulses.empty());
  store->SetInt(keys::IsVibrationOn, 1);
  Vibrator::PlayVibration(0.5f, 1);
  ASSERT_EQ(haptics.pulses.size(), 1u);
  // The first argument reaches the device as the pulse's amplitude.
  EXPECT_FLOAT_EQ(haptics.pulses[0].amplitude, 0.5f);
}

TEST_F(SoundManagerTest, TheFirstLoadedOfTwoInfosWithOneIdWins) {
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files.
  fs::path root = fs::temp_directory_path() / ("drovix-clips-" + std::to_string(::getpid()));
  fs::create_directories(root / "audio" / "clips");
  fs::copy_file(fs::path(DROVIX_TEST_ASSETS) / "audio/clips/Click.wav", root / "audio/clips/Click.wav",
                fs::copy_options::overwrite_existing);
  // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
  // file before Boot reads it. Both a.json and b.json claim the id "Click", and the volumes 0.3
  // and 0.9 tell which one was kept.
  std::ofstream(root / "audio/a.json") << R"({"id":"Click","clip":"clips/Click.wav","type":0,"clipVolume":0.3,"labels":["AudioClip"]})";
  std::ofstream(root / "audio/b.json") << R"({"id":"Click","clip":"clips/Click.wav","type":0,"clipVolume":0.9,"labels":["AudioClip"]})";
  std::ofstream(root / "audio/c.json") << R"({"id":"Other","clip":"clips/Click.wav","labels":["Elsewhere"]})";
  // Has to come before Boot, which starts the loading of the infos from this root.
  engine::SetAssetRoot(root.string());
  Boot();
  Frames(20);
  SoundManager* sm = SoundManager::Inst();
  ASSERT_EQ(sm->soundInfos.size(), 2u) << "only the labelled infos";
  EXPECT_FLOAT_EQ(sm->GetSoundInfo("Click")->clipVolume, 0.3f);
  fs::remove_all(root);
}

TEST_F(SoundManagerTest, AnInfoOfUnknownTypeIsSkippedAndTheRestLoad) {
  fs::path root = fs::temp_directory_path() / ("drovix-cliptype-" + std::to_string(::getpid()));
  fs::create_directories(root / "audio" / "clips");
  fs::copy_file(fs::path(DROVIX_TEST_ASSETS) / "audio/clips/Click.wav", root / "audio/clips/Click.wav",
                fs::copy_options::overwrite_existing);
  // Two bad types between them cover both kinds of mistake: text where a number belongs and a
  // number outside the known types. The valid infos come after them, so a loader that gave up at
  // the first bad one would find nothing.
  const std::pair<const char*, const char*> infos[] = {
      {"a.json", R"({"id":"Song","clip":"clips/Click.wav","type":"music","labels":["AudioClip"]})"},
      {"b.json", R"({"id":"Odd","clip":"clips/Click.wav","type":7,"labels":["AudioClip"]})"},
      {"c.json", R"({"id":"Click","clip":"clips/Click.wav","type":0,"labels":["AudioClip"]})"},
      {"d.json", R"({"id":"Loop","clip":"clips/Click.wav","type":1,"labels":["AudioClip"]})"},
  };
  for (const auto& [name, text] : infos) std::ofstream(root / "audio" / name) << text;
  engine::SetAssetRoot(root.string());
  std::vector<std::string> warnings;
  // The sink writes to the local warnings vector by reference, so the previous sink must be put
  // back before this test returns.
  auto previous = platform::SetLogSink([&](platform::LogLevel level, std::string_view sub, std::string_view msg) {
    if (level == platform::LogLevel::Warning && sub == "SOUND") warnings.emplace_back(msg);
  });
  Boot();
  Frames(20);
  platform::SetLogSink(std::move(previous));
  SoundManager* sm = SoundManager::Inst();
  ASSERT_EQ(sm->soundInfos.size(), 2u);
  EXPECT_NE(sm->GetSoundInfo("Click"), nullptr);
  ASSERT_NE(sm->GetSoundInfo("Loop"), nullptr);
  EXPECT_EQ(sm->GetSoundInfo("Loop")->type, SoundType::Music);
  ASSERT_EQ(warnings.size(), 2u);
  // The "music" warning comes first because a.json is read before b.json.
  EXPECT_NE(warnings[0].find("unknown type \"music\""), std::string::npos) << warnings[0];
  fs::remove_all(root);
}

// A parser that calls itself once per level without a limit could run out of stack on 100000 open
// brackets. The brackets are balanced, so the refusal must come from the depth limit, which the
// error text confirms.
TEST(ClipInfo, NestingBeyondTheBoundIsRefused) {
  SoundManager::SoundInfo info;
  std::string clip, error;
  const std::string deep = "{\"id\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_FALSE(ParseClipInfo(deep, info, &clip, &error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

}  // namespace
