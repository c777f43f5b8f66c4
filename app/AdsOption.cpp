/*
 * Turns the --ads value into a script and installs simulated networks that follow it. LoadAdScript
 * runs once as the check while the command line is parsed and again in Install, so a file that
 * vanished in between still fails there with a message.
 */
#include "AdsOption.h"

#include <filesystem>
#include <iostream>

namespace app {

std::optional<platform::ads::AdScript> LoadAdScript(const std::string& value, std::string* error) {
  // Mode names are tried before files, so a file that is called fill cannot be named by that word
  // alone.
  if (auto mode = platform::ads::AdScript::FromMode(value)) return mode;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(value, ec)) {
    if (error) *error = "'" + value + "' is neither fill, none, flaky, offline nor a script file";
    return std::nullopt;
  }
  return platform::ads::AdScript::FromFile(value, error);
}

// ads_ is declared before scope_, so it is already built when scope_ takes its address and offline
// state.
InstalledAds::InstalledAds(platform::ads::AdScript script, std::uint64_t seed)
    : ads_(std::move(script), seed), scope_(&ads_, ads_.offline()) {}

void AdsOption::AddTo(CLI::App& cmd) {
  cmd.add_option("--ads", value_, "Simulated ad networks: fill (default), none, flaky, offline, or a JSON script file")
      ->check([](const std::string& v) -> std::string {
        std::string error;
        if (LoadAdScript(v, &error)) return "";
        return error;
      });
}

std::unique_ptr<InstalledAds> AdsOption::Install(std::uint64_t seed) const {
  std::string error;
  auto script = LoadAdScript(value_, &error);
  if (!script) {
    std::cerr << "drovix: --ads: " << error << "\n";
    return nullptr;
  }
  return std::make_unique<InstalledAds>(std::move(*script), seed);
}

}  // namespace app
