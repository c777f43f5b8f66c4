// drovix: play the game, simulate a level, and look after the store.
#include <iostream>
#include <vector>

#include "Commands.h"

int main(int argc, char** argv) {
  CLI::App root{"Drovix: think before you pull. A physics puzzle game.", "drovix"};
  // No subcommand is allowed too, and then the game is played.
  root.require_subcommand(0, 1);
  CLI::App* play = nullptr;
  std::vector<std::pair<CLI::App*, app::Runner>> commands;
  app::Runner playRunner = app::AddPlayCommand(root, play);
  // play is filled in by AddPlayCommand through its reference parameter, so this must follow that
  // call.
  commands.push_back({play, playRunner});
  app::Runner sim = app::AddSimCommand(root);
  // The lookup is by name and throws if there is none, so the text must match the name the Add
  // function registered.
  commands.push_back({root.get_subcommand("sim"), sim});
  app::Runner prefs = app::AddPrefsCommand(root);
  commands.push_back({root.get_subcommand("prefs"), prefs});
  app::Runner render = app::AddRenderCommand(root);
  commands.push_back({root.get_subcommand("render"), render});
  app::Runner levels = app::AddLevelsCommand(root);
  commands.push_back({root.get_subcommand("levels"), levels});
  app::Runner autoplay = app::AddAutoplayCommand(root);
  commands.push_back({root.get_subcommand("autoplay"), autoplay});
  app::Runner notifications = app::AddNotificationsCommand(root);
  commands.push_back({root.get_subcommand("notifications"), notifications});

  try {
    root.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return root.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return root.exit(e);
  } catch (const CLI::ParseError& e) {
    // exit prints the message, but its return value is dropped: a bad command line ends with 2
    // whatever code CLI11 assigns.
    root.exit(e);
    return 2;
  }
  // At most one command was parsed, so the order of the list does not affect which one runs.
  for (auto& [cmd, run] : commands)
    if (cmd && cmd->parsed()) return run();
  // No subcommand: play.
  return playRunner();
}
