// The window at rest: the real game in a software-rendered window, brought
// headless to one screen, then left alone for some seconds of real time.
// Prints the CPU share of one core the process used meanwhile (from
// /proc/self/stat) and the frames it drew. Run under xvfb by bench/idle.sh.
// States: home; level (a challenge before any pull: nothing on it moves);
// hint-level (basic level 5: its hint button pulses); first-level (level 1:
// its tutorial hand moves); popup (the level-complete popup of level 1).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "AdsOption.h"
#include "AppServices.h"
#include "Modules.h"
#include "WindowServices.h"
#include "engine/Audio.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"
#include "frontend/DesktopShell.h"
#include "frontend/SdlAudioDevice.h"
#include "frontend/TtfTextMetrics.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/GridManager.h"
#include "game/scene/Autoplay.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/PlayerInput.h"
#include "platform/ads/AdScript.h"

namespace {

// User plus system CPU seconds of this process so far.
double CpuSeconds() {
  std::ifstream f("/proc/self/stat");
  std::string line;
  std::getline(f, line);
  // Fields after the command name (which may hold spaces) start at state (3).
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool Shown(engine::World& w, const char* name) { return game::FindShown(w, name) != nullptr; }
bool Press(engine::World& w, const char* name) { return game::PressButton(w, game::FindShown(w, name)); }

// Ticks headless until done() or `seconds` of game time; false on time-out.
template <class Done>
bool TickUntil(engine::World& w, float seconds, Done done) {
  for (float t = 0; t < seconds; t += engine::kHeadlessFrameTime) {
    if (done()) return true;
    w.Tick(engine::kHeadlessFrameTime);
  }
  return done();
}

// Home with no popup, the daily reward claimed and closed.
bool ReachHome(engine::World& w) {
  using game::GameManager;
  if (!TickUntil(w, 20, [] { return GameManager::ActiveScreen == game::Screens::HomeScreen; })) return false;
  w.RunFor(1.5f);  // the daily reward opens 1 s after home when due
  for (int i = 0; i < 600 && GameManager::ActivePopup != game::Popups::Null; ++i) {
    if (!Press(w, "ClaimBtn") && !Shown(w, "ClaimBtn")) Press(w, "CloseBtn");
    w.RunFor(0.5f);
  }
  return GameManager::ActivePopup == game::Popups::Null;
}

// A level built and playable, no pin pulled. The first levels show a moving
// hand and later basic levels pulse their hint button, so the one at rest is
// a challenge past them.
bool ReachLevel(engine::World& w, int levelNumber, bool challenge) {
  game::GeneralDataManager::SetLevelNumber(levelNumber);
  if (!ReachHome(w)) return false;
  if (challenge) {
    game::GameManager::CurrentMode = game::CurrentModes::Challenge;
    game::GameManager::Inst()->Show_Screen(game::Screens::GameScreen);
  } else if (!Press(w, "PlayBtn")) {
    return false;
  }
  bool ready = TickUntil(w, 20, [] {
    auto* grid = game::GridManager::Inst();
    return grid && grid->levelReady;
  });
  if (!ready) return false;
  // First-time tips open a frame after the level is built; each takes a tap.
  w.RunFor(0.5f);
  for (int i = 0; i < 20 && Shown(w, "TipCard"); ++i) {
    Press(w, "TipCard");
    w.RunFor(0.5f);
  }
  return !Shown(w, "TipCard");
}

// The first level won by its hint steps, its popup open and paid.
bool ReachPopup(engine::World& w) {
  game::AutoplayOptions o;
  o.levels = 1;
  return game::Autoplay(w, o).ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string state = argc > 1 ? argv[1] : "home";
  double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
  if (state != "home" && state != "level" && state != "hint-level" && state != "first-level" && state != "popup") {
    std::cerr << "usage: idle_window home|level|hint-level|first-level|popup [SECONDS]\n";
    return 2;
  }
  app::CommonOptions options;
  options.memoryStore = true;
  options.offline = true;  // the shipped settings name a feed host; a bench contacts none
  options.seed = 7;
  app::AppServices services;
  if (!services.Start(options)) return 1;
  // As play does: icons are drawn from the data folder's cache.
  if (const app::FrontendParts* parts = app::Frontend()) parts->drawDownloadsFrom(services.dataDir());
  app::InstalledAds adverts(*platform::ads::AdScript::FromMode("fill"), 7);
  frontend::DesktopShell shell;
  frontend::ShellOptions shellOptions;
  shellOptions.renderer = frontend::RendererMode::Software;
  std::string error;
  if (!shell.Open(shellOptions, &error)) {
    std::cerr << "idle_window: " << error << "\n";
    return 1;
  }
  app::WindowServices windowServices(shell);
  engine::SetTextMetrics(std::make_shared<frontend::TtfTextMetrics>());
  engine::SetAudioDevice(std::make_shared<frontend::SdlAudioDevice>());
  adverts.SetPlayerPresent(true);
  int rc = 0;
  {
    game::GameRuntime runtime;
    engine::World& world = runtime.world();
    shell.Frame(world, engine::kHeadlessFrameTime);  // the window's size reaches the layout
    bool reached = state == "home"          ? ReachHome(world)
                   : state == "level"       ? ReachLevel(world, 5, true)
                   : state == "hint-level"  ? ReachLevel(world, 5, false)
                   : state == "first-level" ? ReachLevel(world, 1, false)
                                            : ReachPopup(world);
    if (!reached) {
      std::cerr << "idle_window: could not reach " << state << "\n";
      rc = 1;
    } else {
      // Three seconds to settle (balls fall asleep, or a level's physics holds, two seconds
      // after they stop), then measure. The hint button starts pulsing 5 s into its level.
      shell.Run(world, nullptr, state == "hint-level" ? 6.0 : 3.0);
      const long framesBefore = shell.framesDrawn();
      const auto ticksBefore = world.time().frameCount;
      const double cpuBefore = CpuSeconds();
      shell.Run(world, nullptr, seconds);
      const double cpu = CpuSeconds() - cpuBefore;
      // Frames drawn, and frames run (ticks), most of which draw nothing at rest.
      std::printf("%s cpu %.1f %% frames %ld ticks %lld seconds %.1f\n", state.c_str(), 100.0 * cpu / seconds,
                  shell.framesDrawn() - framesBefore, static_cast<long long>(world.time().frameCount - ticksBefore),
                  seconds);
    }
    world.Quit();
  }
  engine::SetAudioDevice(nullptr);
  return rc;
}
