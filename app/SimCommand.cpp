/*
 * Defines the `sim` subcommand, which plays one level without a display and prints the outcome as
 * JSON. AddSimOptions declares the options of a run and returns the runner that completes a
 * SimRequest, installs assets, seed and adverts, and simulates. AddSimCommand uses it for a single
 * run and also passes it to RunSimBatch, so a batch line accepts the same options. A runner
 * changes its shared request in place and appends to its pulls, so each one is meant to be called
 * once.
 */
#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>

#include "AdsOption.h"
#include "Commands.h"
#include "SimBatch.h"
#include "game/flow/KeyRanges.h"
#include "game/level/LevelSelect.h"
#include "OptionChecks.h"
#include "game/scene/HintSweep.h"
#include "game/scene/Simulator.h"

namespace app {

namespace {
// A trailing comma is accepted, as getline yields no part after it, but "1,,2" fails because stoi
// throws on empty text. Ids read before a failure stay in out.
bool ParseIds(const std::string& text, std::vector<int>& out) {
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, ',')) {
    try {
      std::size_t used = 0;
      int v = std::stoi(part, &used);
      if (used != part.size()) return false;
      out.push_back(v);
    } catch (...) {
      return false;
    }
  }
  return true;
}
}  // namespace

Runner AddSimOptions(CLI::App* cmd) {
  auto req = std::make_shared<game::SimRequest>();
  auto options = std::make_shared<CommonOptions>();
  auto mode = std::make_shared<std::string>("basic");
  auto pulls = std::make_shared<std::string>();
  // -1 stands for not given, because 0 is a value the option accepts.
  auto multiplayer = std::make_shared<int>(-1);
  cmd->add_option("--level", req->level, "Level number (basic, from 1) or challenge number (from 0); required unless --batch")
      ->check(CLI::Range(0, game::keys::kMaxLevelNumber));
  cmd->add_option("--mode", *mode, "basic or challenge")->check(CLI::IsMember({"basic", "challenge"}));
  cmd->add_option("--multiplayer", *multiplayer,
                  "LevelMultiplayer (400-level cycles begun); default: what the game holds at that basic level, 0 in challenges")
      ->check(CLI::Range(0, game::keys::kMaxLevelMultiplayer));
  auto* pullOpt = cmd->add_option("--pulls", *pulls, "Pin ids to pull, in order: ID,ID,...");
  cmd->add_flag("--solution", req->solution, "Pull the level's hint steps in ascending id order")->excludes(pullOpt);
  cmd->add_option("--gap", req->gap, "Seconds between pulls")->check(FiniteNumber() & CLI::Range(0.0f, 60.0f));
  auto* maxOpt = cmd->add_option("--max-seconds", req->maxSeconds, "Game seconds before giving up")
                     ->check(FiniteNumber() & CLI::Range(0.1f, 3600.0f));
  cmd->add_option("--seed", req->seed, "Random seed")->check(SeedNumber());
  cmd->add_option("--assets", options->assets, "Asset folder");
  cmd->add_option("--data-dir", req->dataDir, "Start from a copy of this folder's store (the file is left as it is)");
  auto ads = std::make_shared<AdsOption>();
  ads->AddTo(*cmd);
  auto sweepRun = std::make_shared<int>(-1);
  // The top of the range is the last index of the sweep, so the lookups in the runner stay inside
  // it.
  cmd->add_option("--sweep-run", *sweepRun, "Seed, pace and frame times of this run of `levels validate` (0 first)")
      ->check(CLI::Range(0, static_cast<int>(game::HintSweep().size()) - 1));

  // Kept so that the runner can ask whether --level was given at all, which the number in the
  // request does not tell.
  auto* levelOpt = cmd->get_option("--level");
  return [=]() -> int {
    // Not required by the parser: `sim --batch` takes its levels from its lines.
    if (levelOpt->count() == 0) {
      std::cerr << "drovix sim: --level is required\n";
      return 2;
    }
    if (!pulls->empty() && !ParseIds(*pulls, req->pulls)) {
      std::cerr << "drovix sim: --pulls takes pin ids like 1,2,3\n";
      return 2;
    }
    req->mode = *mode == "challenge" ? 1 : 0;
    // The parser lets 0 through because challenges start there, so basic mode is checked once the
    // mode is known.
    if (req->mode == 0 && req->level < 1) {
      std::cerr << "drovix sim: basic levels are numbered from 1\n";
      return 2;
    }
    if (!CheckAssetsFolder(*options, "sim")) return 1;
    // The file the game opens for this number: level 500 is played with LevelMultiplayer 1.
    req->multiplayer = *multiplayer >= 0 ? *multiplayer : req->mode == 0 ? game::LevelMultiplayerFor(req->level) : 0;
    if (*sweepRun >= 0) {
      // Read before ApplySweepRun receives the request to change, so that a --max-seconds given by
      // the user can be put back.
      const float limit = req->maxSeconds;
      game::ApplySweepRun(game::HintSweep()[static_cast<std::size_t>(*sweepRun)], 0, 0, *req);
      // Slow paces need longer than the default: room for ten pulls, as validation allows.
      req->maxSeconds = maxOpt->count() > 0 ? limit : std::max(limit, req->maxSeconds * 11 + 20);
      std::cerr << "sweep run " << *sweepRun << ": " << game::Describe(game::HintSweep()[static_cast<std::size_t>(*sweepRun)])
                << "\n";
    }
    // Copied only after the sweep run, which brings a seed of its own; an earlier copy would give
    // ApplyAssetsAndSeed a different seed from the adverts and the simulation.
    options->seed = static_cast<long long>(req->seed);
    ApplyAssetsAndSeed(*options);
    // The object is held in a local, so it lives until Simulate has returned.
    auto adverts = ads->Install(req->seed);
    if (!adverts) return 2;
    game::SimResult r = game::Simulate(*req);
    std::cout << game::ToJson(r) << std::endl;
    // Says only that the run took place: a lost level also returns 0, and its outcome is in the
    // JSON.
    return 0;
  };
}

Runner AddSimCommand(CLI::App& root) {
  auto* cmd = root.add_subcommand("sim", "Play one level headless and print the outcome as one JSON line");
  Runner single = AddSimOptions(cmd);
  auto batch = std::make_shared<std::string>();
  auto* batchOpt = cmd->add_option("--batch", *batch,
                                   "One run per line of FILE (- for standard input): sim's arguments or a JSON "
                                   "object of them; one JSON line out per run");
  return [=]() -> int {
    // Asks whether the option was given, not whether its text is empty.
    if (batchOpt->count() == 0) return single();
    // Any other option is refused because it would reach no run: each line is parsed into options
    // of its own.
    for (const CLI::Option* o : cmd->get_options())
      if (o != batchOpt && o->count() > 0) {
        std::cerr << "drovix sim: --batch takes every option from its lines; " << o->get_name() << " was given too\n";
        return 2;
      }
    return RunSimBatch(*batch, [](CLI::App& line) { return AddSimOptions(&line); });
  };
}

}  // namespace app
