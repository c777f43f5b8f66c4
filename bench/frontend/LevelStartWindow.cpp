// The frames a player meets when a level starts, in the game's window (SDL's
// software renderer; bench/level-starts.sh runs it under xvfb). From the home
// screen PLAY is pressed; every frame from the press until a second after
// the level is playable is timed (events, tick, drawing, present), and the
// worst of them is printed per start, for levels spread over the shipped
// set. Figures only: nothing passes or fails on time.
//   level_start_window [STARTS] [WARM_BAKE_MS]   (WARM_BAKE_MS: the renderer's
//   drawing time per covered frame; a large value bakes everything at once)
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "AdsOption.h"
#include "AppServices.h"
#include "WindowServices.h"
#include "engine/Audio.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"
#include "frontend/DesktopShell.h"
#include "frontend/Renderer.h"
#include "frontend/SdlAudioDevice.h"
#include "frontend/TtfTextMetrics.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/GridManager.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/PlayerInput.h"
#include "platform/ads/AdScript.h"

namespace {

double Now() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

// Frames of the real frame time, each timed; returns the worst in ms.
template <class Done>
double FramesUntil(frontend::DesktopShell& shell, engine::World& w, double limitSeconds, Done done, int* frames = nullptr) {
  double worst = 0, last = Now();
  const double end = last + limitSeconds;
  while (!done() && Now() < end) {
    const double start = Now();
    shell.Frame(w, static_cast<float>(std::min(0.1, std::max(1.0 / 120, start - last))));
    last = start;
    worst = std::max(worst, (Now() - start) * 1000.0);
    if (frames) ++*frames;
    SDL_Delay(1);  // the window's own pacing would wait for the display here
  }
  return worst;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
  const double bakeMs = argc > 2 ? std::atof(argv[2]) : -1;
  app::CommonOptions options;
  options.memoryStore = true;
  options.offline = true;  // a bench contacts no host
  options.seed = 7;
  app::AppServices services;
  if (!services.Start(options)) return 1;
  app::InstalledAds adverts(*platform::ads::AdScript::FromMode("none"), 7);
  frontend::DesktopShell shell;
  frontend::ShellOptions shellOptions;
  shellOptions.renderer = frontend::RendererMode::Software;
  std::string error;
  if (!shell.Open(shellOptions, &error)) {
    std::cerr << "level_start_window: " << error << "\n";
    return 1;
  }
  if (bakeMs >= 0 && shell.renderer()) shell.renderer()->warmBakeSeconds = bakeMs / 1000.0;
  app::WindowServices windowServices(shell);
  engine::SetTextMetrics(std::make_shared<frontend::TtfTextMetrics>());
  engine::SetAudioDevice(std::make_shared<frontend::SdlAudioDevice>());
  std::vector<double> worst;
  {
    game::GameRuntime runtime;
    engine::World& world = runtime.world();
    using game::GameManager;
    auto home = [] { return GameManager::ActiveScreen == game::Screens::HomeScreen; };
    FramesUntil(shell, world, 30, home);
    FramesUntil(shell, world, 1.5, [] { return false; });  // the daily reward, when due
    for (int i = 0; i < 20 && GameManager::ActivePopup != game::Popups::Null; ++i) {
      GameManager::Inst()->HidePopUp(GameManager::ActivePopUpObj.get());
      FramesUntil(shell, world, 0.5, [] { return false; });
    }
    for (int i = 0; i < starts; ++i) {
      const int level = 2 + (i * 37) % 480;
      game::GeneralDataManager::SetLevelNumber(level);
      // PLAY takes presses once home has come in.
      bool pressed = false;
      FramesUntil(shell, world, 10, [&] { return pressed = game::PressButton(world, game::FindShown(world, "PlayBtn")); });
      if (!pressed) {
        std::cerr << "level_start_window: PLAY did not take the press\n";
        return 1;
      }
      int frames = 0;
      double w = FramesUntil(shell, world, 30, [] {
        auto* grid = game::GridManager::Inst();
        return grid && grid->levelReady;
      }, &frames);
      w = std::max(w, FramesUntil(shell, world, 1.0, [] { return false; }, &frames));
      worst.push_back(w);
      std::printf("level %d: worst frame %.1f ms of %d\n", level, w, frames);
      GameManager::Inst()->Show_Screen(game::Screens::HomeScreen);
      FramesUntil(shell, world, 0.5, [] { return false; });
    }
    world.Quit();
  }
  engine::SetAudioDevice(nullptr);
  const int over = static_cast<int>(std::count_if(worst.begin(), worst.end(), [](double w) { return w > 16.7; }));
  std::printf("worst frame at a level start: median %.1f ms, max %.1f ms (%d of %zu starts over 16.7 ms)\n",
              Median(worst), *std::max_element(worst.begin(), worst.end()), over, worst.size());
  return 0;
}
