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

}  // namespace app
