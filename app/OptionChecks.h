#pragma once
// Checks on option values that CLI11's own validators let through.
#include <CLI/CLI.hpp>

#include "AppServices.h"

namespace app {

/// Refuses NaN and infinities (CLI::Range lets NaN pass: every comparison with it is false).
CLI::Validator FiniteNumber();

/// False, with a one-line reason on stderr, when --assets names no folder:
/// running on a built-in empty level would hide the mistake.
bool CheckAssetsFolder(const CommonOptions& options, const char* command);

/// Largest --seed: seeds are kept in a signed 64-bit number (-1 there means "from the clock").
inline constexpr long long kMaxSeed = 9'223'372'036'854'775'807LL;
/// A seed written in decimal digits, 0 to kMaxSeed. CLI11 alone turns "-1" into
/// the clock seed and saturates "18446744073709551616": both would pass silently.
CLI::Validator SeedNumber();

}  // namespace app
