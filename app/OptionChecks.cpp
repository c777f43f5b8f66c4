/*
 * Option checks: one runs on a number while the command line is parsed, the other on the asset
 * folder once a command starts.
 */
#include "OptionChecks.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>

namespace app {

CLI::Validator FiniteNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double value = 0;
        if (!CLI::detail::lexical_cast(text, value)) return "not a number: " + text;
        // Text such as "nan" or "inf" converts to a double without error, so it needs this second
        // test. An empty result accepts the value.
        if (!std::isfinite(value)) return "not a finite number: " + text;
        return "";
      },
      "FINITE");
}

bool CheckAssetsFolder(const CommonOptions& options, const char* command) {
  if (options.assets.empty()) return true;
  // With an error code, a path that cannot be examined counts as no folder instead of throwing.
  std::error_code ec;
  if (std::filesystem::is_directory(options.assets, ec)) return true;
  std::cerr << "drovix " << command << ": no asset folder " << options.assets << "\n";
  return false;
}

}  // namespace app
