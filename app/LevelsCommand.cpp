#include <iostream>

#include "Commands.h"

namespace app {

// Replaced by the level tool chain's validator.
Runner AddLevelsCommand(CLI::App& root) {
  auto* cmd = root.add_subcommand("levels", "Check the shipped level files");
  cmd->require_subcommand(1, 1);
  cmd->add_subcommand("validate", "Parse, check limits and play every level's hint steps");
  return [] {
    std::cerr << "drovix levels validate: not built yet\n";
    return 1;
  };
}

}  // namespace app
