#pragma once
// A game runtime on in-memory services, with a clock and network the test controls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/scene/GameRuntime.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/ads/SimulatedAds.h"

namespace gametest {

class ServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    store = platform::MakeMemoryStore();
    settings.Set("androidLink", "https://play.example/drovix");
    saved = platform::Get();
    platform::Services s;
    s.store = store.get();
    s.settings = &settings;
    s.clock = &clock;
    s.reachability = &reach;
    s.urlOpener = &opener;
    s.haptics = &haptics;
    s.ads = &ads;
    platform::Install(s);
    oldSink = platform::SetLogSink([this](platform::LogLevel, std::string_view sub, std::string_view m) {
      logs.push_back(std::string(sub) + ": " + std::string(m));
    });
  }
  void TearDown() override {
    runtime.reset();
    platform::SetLogSink(oldSink);
    platform::Install(saved);
  }
  /// Builds the real scene (without the launch screen unless asked).
  void Boot(bool launch = false, bool firstTips = false) {
    game::RuntimeOptions o;
    o.openLaunchScreen = launch;
    o.firstTips = firstTips;  // the tip cards take the first tap; their own tests turn them on
    o.seed = 7;
    runtime = std::make_unique<game::GameRuntime>(o);
  }
  engine::World& world() { return runtime->world(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world().Tick(0.02f);
  }
  void Run(float seconds) { runtime->Run(seconds); }
  bool Logged(std::string_view needle) const {
    for (auto& l : logs)
      if (l.find(needle) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<platform::KeyValueStore> store;
  platform::Settings settings;
  platform::FakeClock clock{{2026, 3, 10, 9, 30, 0}};
  platform::FixedReachability reach{true};
  platform::RecordingUrlOpener opener;
  platform::RecordingHaptics haptics;
  /// Networks that fill; ads.NextRewarded(Earned | Refused | Unavailable) decides the next rewarded request.
  platform::ads::SimulatedAds ads{*platform::ads::AdScript::FromMode("fill"), 1};
  std::unique_ptr<game::GameRuntime> runtime;
  std::vector<std::string> logs;

 private:
  platform::Services saved;
  platform::LogSink oldSink;
};

}  // namespace gametest
