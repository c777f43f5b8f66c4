#include <iostream>
#include <memory>

#include "Commands.h"
#include "game/scene/GameRuntime.h"
#include "platform/Log.h"

namespace app {

void AddCommonOptions(CLI::App& cmd, CommonOptions& o) {
  cmd.add_option("--data-dir", o.dataDir, "Folder of the saved progress (default $XDG_DATA_HOME/drovix)");
  cmd.add_option("--assets", o.assets, "Asset folder");
  cmd.add_option("--settings", o.settings, "Settings file (default <assets>/settings.json)");
  cmd.add_option("--seed", o.seed, "Random seed");
  cmd.add_flag("--offline", o.offline, "Behave as if the internet were unreachable");
}

Runner AddPlayCommand(CLI::App& root, CLI::App*& cmd) {
  cmd = root.add_subcommand("play", "Play the game (the default)");
  auto options = std::make_shared<CommonOptions>();
  auto headless = std::make_shared<bool>(false);
  auto seconds = std::make_shared<float>(-1.0f);
  AddCommonOptions(*cmd, *options);
  cmd->add_flag("--headless", *headless, "Run without a window, with a fixed frame time");
  cmd->add_option("--seconds", *seconds, "Stop after this many seconds of game time")->check(CLI::Range(0.0f, 1e6f));

  return [=]() -> int {
    AppServices services;
    if (!services.Start(*options)) return 1;
    if (!*headless) platform::LogInfo("APP", "no window in this build yet; running headless");
    float limit = *seconds >= 0 ? *seconds : 10.0f;
    game::GameRuntime runtime;
    runtime.Run(limit);
    runtime.world().Quit();
    return 0;
  };
}

}  // namespace app
