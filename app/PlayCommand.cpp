/*
 * Declares the play command's options and returns the closure that runs the game once they are
 * parsed. A run starts the services, installs the adverts, then tries a window unless headless was
 * asked for. When no window opens, it carries on into the same fixed run that headless uses.
 * Either way the exit code finally depends on CheckSaved.
 */
#include <iostream>
#include <memory>
#include <random>

#include "AdsOption.h"
#include "Commands.h"
#include "Modules.h"
#include "OptionChecks.h"
#include "engine/Audio.h"
#include "game/scene/GameRuntime.h"
#include "platform/Log.h"

namespace app {

void AddCommonOptions(CLI::App& cmd, CommonOptions& o) {
  cmd.add_option("--data-dir", o.dataDir, "Folder of the saved progress (default $XDG_DATA_HOME/drovix)");
  cmd.add_option("--assets", o.assets, "Asset folder");
  cmd.add_option("--settings", o.settings, "Settings file (default <assets>/settings.json)");
  cmd.add_option("--seed", o.seed, "Random seed")->check(SeedNumber());
  cmd.add_flag("--offline", o.offline, "Behave as if the internet were unreachable");
}

Runner AddPlayCommand(CLI::App& root, CLI::App*& cmd) {
  cmd = root.add_subcommand("play", "Play the game (the default)");
  // CLI11 writes the parsed values after this function has returned, so they live on the heap, and
  // the closure's copies of the pointers keep them alive.
  auto options = std::make_shared<CommonOptions>();
  auto headless = std::make_shared<bool>(false);
  // -1 marks an option not given, since the range check refuses negatives.
  auto seconds = std::make_shared<float>(-1.0f);
  auto screenshot = std::make_shared<std::string>();
  auto renderer = std::make_shared<std::string>("auto");
  auto probe = std::make_shared<std::string>();
  AddCommonOptions(*cmd, *options);
  auto ads = std::make_shared<AdsOption>();
  ads->AddTo(*cmd);
  cmd->add_flag("--headless", *headless, "Run without a window, with a fixed frame time");
  cmd->add_option("--seconds", *seconds, "Stop after this many seconds (game time headless, real time in a window)")
      ->check(FiniteNumber() & CLI::Range(0.0f, 1e6f));
  cmd->add_option("--screenshot", *screenshot, "Save the last frame of a windowed run as PNG");
  cmd->add_option("--renderer", *renderer,
                  "auto: the GPU, or SDL's software renderer when GL would rasterise on the CPU; software; gpu")
      ->check(CLI::IsMember({"auto", "software", "gpu"}))
      ->envname("DROVIX_RENDERER");
  cmd->add_option("--probe", *probe,
                  "Keep what the window shows, and where its buttons and pins are, in this JSON file (for tools)");

  return [=]() -> int {
    AppServices services;
    if (!services.Start(*options)) return 1;
    auto adSeed = options->seed >= 0 ? static_cast<std::uint64_t>(options->seed) : std::random_device{}();
    auto adverts = ads->Install(adSeed);
    if (!adverts) return 2;
    if (!*headless) {
      // Stands as the reason when Frontend() is null, because playInWindow then never runs to
      // replace it.
      std::string error = "the front end is not there";
      WindowPlay window;
      window.renderer = *renderer;
      // Both an absent option and an explicit 0 become 0, which leaves closing to the player.
      window.seconds = *seconds > 0 ? *seconds : 0;
      window.screenshot = *screenshot;
      window.probe = *probe;
      // Captures locals by reference, which holds because playInWindow returns only after the
      // window closes.
      window.opened = [&] {
        // Without the mixer the game plays silent: the engine's simulated device counts time.
        engine::SetAudioDevice(OpenMixerAudio());
        adverts->SetPlayerPresent(true);
      };
      const FrontendParts* frontend = Frontend();
      if (frontend) {
        // Icons the feed downloads are drawn from the data folder's cache.
        frontend->drawDownloadsFrom(services.dataDir());
        if (frontend->playInWindow(window, &error)) {
          engine::SetAudioDevice(nullptr);
          return services.CheckSaved("play") ? 0 : 1;
        }
      }
      std::cerr << "drovix: no window (" << error << "); running headless\n";
    }
    // Unlike in a window, 0 is kept here: absent (-1) gives 10 seconds, 0 gives a limit of 0, and
    // 2.5 gives 2.5.
    float limit = *seconds >= 0 ? *seconds : 10.0f;
    game::GameRuntime runtime;
    runtime.Run(limit);
    runtime.world().Quit();
    return services.CheckSaved("play") ? 0 : 1;
  };
}

}  // namespace app
