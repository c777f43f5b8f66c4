#pragma once
// The drovix subcommands. Each adds itself to the command line and returns
// the exit code when it runs.
#include <CLI/CLI.hpp>
#include <functional>

#include "AppServices.h"

namespace app {

using Runner = std::function<int()>;

/// Adds --data-dir, --assets, --settings, --seed, --offline to a subcommand.
void AddCommonOptions(CLI::App& cmd, CommonOptions& options);

Runner AddPlayCommand(CLI::App& root, CLI::App*& cmd);
Runner AddSimCommand(CLI::App& root);
Runner AddPrefsCommand(CLI::App& root);
/// drovix render: pictures of levels and screens.
Runner AddRenderCommand(CLI::App& root);
/// drovix levels validate: checks every shipped level file.
Runner AddLevelsCommand(CLI::App& root);
/// drovix autoplay: the whole app played headless through the pointer path.
Runner AddAutoplayCommand(CLI::App& root);
/// drovix notifications: the reminders the store holds.
Runner AddNotificationsCommand(CLI::App& root);

}  // namespace app
