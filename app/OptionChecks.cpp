/*
 * Turns bad option text into a message before a command runs: the validators return an empty
 * string to accept and a reason to refuse, while the folder check prints its own reason and
 * returns false.
 */
#include "OptionChecks.h"

#include <charconv>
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
        if (!std::isfinite(value)) return "not a finite number: " + text;
        return "";
      },
      "FINITE");
}

CLI::Validator SeedNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const std::string why = "not a seed (0 to " + std::to_string(kMaxSeed) + "): " + text;
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return why;
        unsigned long long value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Digits alone can still be too large: 18446744073709551616 overflows the parse and sets
        // ec, while 9223372036854775808 parses but exceeds kMaxSeed.
        if (ec != std::errc() || end != text.data() + text.size() || value > static_cast<unsigned long long>(kMaxSeed))
          return why;
        return "";
      },
      "SEED");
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
