#pragma once
// Plays levels of the shipped set through the real scene, with taps and
// button presses on the pointer path, for tests of the level flow.
#include <functional>
#include <string>

#include "GameTestSupport.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/TextAssets.h"
#include "game/ads/AdsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/GridManager.h"
#include "game/scene/PlayerInput.h"

namespace gametest {

class FlowFixture : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    oldRoot = engine::AssetRoot();
    engine::SetAssetRoot(DROVIX_TEST_ASSETS);
  }
  void TearDown() override {
    ServicesFixture::TearDown();
    engine::SetAssetRoot(oldRoot);
  }

  game::GameManager& Gm() { return *game::GameManager::Inst(); }

  /// Runs frames until done() or the game time runs out; true when done.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds = 30) {
    for (float t = 0; t < maxSeconds; t += 0.02f) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  /// Waits for the gameplay screen in front to finish building its level.
  bool WaitForLevel(int builtBefore) {
    return RunUntil([&] {
      auto* g = game::GridManager::Inst();
      return g && g->levelsBuilt > builtBefore && g->levelReady;
    });
  }
  int Built() {
    auto* g = game::GridManager::Inst();
    return g ? g->levelsBuilt : 0;
  }
  /// Boots on the home screen and opens a level as the play button does.
  void OpenLevel(int level, game::CurrentModes mode = game::CurrentModes::Basic, int bonus = 0) {
    game::GeneralDataManager::SetLevelNumber(level);
    game::GeneralDataManager::SetBonusLevel(bonus);
    if (!runtime) Boot();
    Gm().Show_Screen(game::Screens::HomeScreen);
    game::GameManager::CurrentMode = mode;
    int before = Built();
    Gm().Show_Screen(game::Screens::GameScreen);
    ASSERT_TRUE(WaitForLevel(before));
  }
  /// Pulls the level's hint steps a second apart and waits for its popup.
  bool PlayToOutcome() {
    for (int id : game::SolutionPulls()) {
      Run(1.0f);
      game::TapPin(world(), id);
    }
    return RunUntil([] { return game::GameManager::ActivePopup != game::Popups::Null; });
  }
  /// Presses a button by name the way a finger would; false when it cannot be pressed.
  bool Press(std::string_view name) {
    bool ok = game::PressButton(world(), game::FindShown(world(), name));
    Frames(1);
    return ok;
  }
  /// Waits until the named button can be pressed, then presses it.
  bool PressWhenReady(std::string_view name, float maxSeconds = 5) {
    if (!RunUntil([&] { return game::CanPress(world(), game::FindShown(world(), name)); }, maxSeconds)) return false;
    return Press(name);
  }
  std::string TextOf(std::string_view node) {
    engine::Node* n = game::FindShown(world(), node);
    auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  int Coins() { return game::GeneralDataManager::MyCoin(); }
  /// What the next rewarded advert does.
  void NextRewarded(platform::ads::SimulatedAds::RewardedNext next) { ads.NextRewarded(next); }
  /// Presses a reward button and waits out its advert (up to 1.5 s to load,
  /// 5.5 s to watch). A popup opened this frame starts, and begins to pop in,
  /// before a press can reach it: the press is aimed a frame later.
  bool PressForReward(std::string_view name) {
    Frames(1);
    if (!Press(name)) return false;
    Run(8.0f);
    return true;
  }
  /// Presses Next on a level-complete popup and waits past the interstitial for what comes next.
  bool NextAfterInterstitial(game::Popups expected) {
    if (!PressWhenReady("NextBtn")) return false;
    return RunUntil([&] { return game::GameManager::ActivePopup == expected; }, 10);
  }

  std::string oldRoot;
};

}  // namespace gametest

namespace gametest {

/// An audio device that remembers which clips were started, by file name.
class RecordingAudio final : public engine::AudioDevice {
 public:
  engine::AudioClip Load(const std::string& path) override {
    clips_.push_back(path);
    return {static_cast<int>(clips_.size()) - 1, 0.5f, path};
  }
  int Play(const engine::AudioClip& clip, float, bool) override {
    started.push_back(clip.path);
    return static_cast<int>(started.size()) - 1;
  }
  void Stop(int) override {}
  bool IsPlaying(int) override { return false; }
  void Advance(float) override {}
  /// How often a clip whose path contains `name` was started.
  int Count(std::string_view name) const {
    int n = 0;
    for (const auto& p : started)
      if (p.find(name) != std::string::npos) ++n;
    return n;
  }
  std::vector<std::string> started;

 private:
  std::vector<std::string> clips_;
};

}  // namespace gametest
