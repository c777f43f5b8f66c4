#pragma once
// drovix sim --batch: many runs of `sim` in one process, one per input line.
#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "Commands.h"

namespace app {

/// Adds sim's options to cmd and returns its run (app/SimCommand.cpp).
Runner AddSimOptions(CLI::App* cmd);

/// Reads lines from the file named by source ("-": standard input); each line
/// is sim's arguments ("--level 3 --solution") or a JSON object of them
/// ({"level":3,"solution":true,"pulls":[1,2]}); blank lines are skipped. Each
/// run is parsed into a fresh command built by addOptions and prints what a
/// separate `drovix sim` prints; a run that fails prints
/// {"line":N,"error":"...","exit":CODE} instead and the batch goes on.
/// Returns 0, 1 when any run failed, 2 when the source cannot be read.
int RunSimBatch(const std::string& source, const std::function<Runner(CLI::App&)>& addOptions);

/// The argument list a JSON object stands for: "key": value becomes
/// --key value (true/false as --key=true/false, an array joined with commas).
/// False with *error when the object holds something that is no argument.
bool ArgumentsFromJson(const std::string& line, std::vector<std::string>& args, std::string* error);

}  // namespace app
