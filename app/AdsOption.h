#pragma once
// --ads fill|none|flaky|offline|FILE for any subcommand, and the simulated
// networks it names. Add it to a subcommand; when the command runs, keep the
// result of Install() on the stack from after the other services are
// installed until the game has ended.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/SimulatedAds.h"

namespace app {

/// Simulated networks installed in the services while it lives.
class InstalledAds {
 public:
  InstalledAds(platform::ads::AdScript script, std::uint64_t seed);
  platform::ads::SimulatedAds& networks() { return ads_; }
  /// Someone is at the screen: full-screen adverts wait for the player's close.
  void SetPlayerPresent(bool present) { ads_.SetPlayerPresent(present); }

 private:
  platform::ads::SimulatedAds ads_;
  platform::ads::ScopedAdNetworks scope_;  // after ads_: uninstalled before they go
};

class AdsOption {
 public:
  /// Adds --ads to cmd; a script that does not parse is refused while parsing (exit 2).
  void AddTo(CLI::App& cmd);
  /// Builds the networks from the seed and installs them; offline also makes
  /// reachability report no internet. Null (with a message on stderr) when
  /// the script cannot be read.
  std::unique_ptr<InstalledAds> Install(std::uint64_t seed) const;
  const std::string& value() const { return value_; }

 private:
  std::string value_ = "fill";
};

/// The script named by an --ads value (a mode or a file); nullopt with *error set.
std::optional<platform::ads::AdScript> LoadAdScript(const std::string& value, std::string* error);

}  // namespace app
