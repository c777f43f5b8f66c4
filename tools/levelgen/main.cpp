// levelgen: builds, solves and writes the level set; also tries one archetype
// and traces one file, for people tuning the designs.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string_view>

#include "Archetypes.h"
#include "Audit.h"
#include "FramePlan.h"
#include "Generate.h"
#include "Lab.h"
#include "LevelText.h"
#include "OrderShare.h"
#include "Picture.h"
#include "Probe.h"
#include "ReportCommand.h"
#include "Solver.h"
#include "platform/Log.h"
#include "Workspace.h"
#include "engine/Random.h"
#include "game/level/LevelParser.h"
#include "game/scene/HintSweep.h"

namespace {

// Parts keep their order, since for trace this is the order of the pulls. Empty parts are dropped,
// so "3,,1" gives 3 and 1, and empty text gives an empty list, which trace takes as a request for
// the file's own solution.
std::vector<int> ParseIds(const std::string& text) {
  std::vector<int> out;
  std::stringstream ps(text);
  std::string part;
  while (std::getline(ps, part, ','))
    if (!part.empty()) out.push_back(std::stoi(part));
  return out;
}

// One line per frame: the time, then the balls and the bombs. A "g" after the position marks a
// ball that is not coloured and a "*" one that is counted, so "(1.00,2.00g*)" is both.
void PrintFrames(const levelgen::ProbeResult& r) {
  for (const auto& f : r.frames) {
    std::printf("t=%.2f", f.time);
    for (const auto& b : f.balls) std::printf(" (%.2f,%.2f%s%s)", b.x, b.y, b.coloured ? "" : "g", b.counted ? "*" : "");
    for (const auto& b : f.bombs) std::printf(" B(%.2f,%.2f)", b.x, b.y);
    std::printf("\n");
  }
}

// The level number in a file name (GeneratedLevel_12.json: 12), else 20.
int NumberIn(const std::string& path) {
  // The last underscore of the whole path is taken, folders included. For Level_Data/12.json the
  // text after it is "Data/12.json", which has no leading number, so the result is 20.
  const auto us = path.rfind('_');
  if (us == std::string::npos) return 20;
  try {
    // stoi stops at the first character that is not a digit, so "12.json" gives 12. Text with no
    // leading number and numbers too large for an int both throw, and the catch turns them into
    // the default.
    return std::stoi(path.substr(us + 1));
  } catch (const std::exception&) {
    return 20;
  }
}

// Challenge files (GeneratedChallengeLevel_*) play in challenge mode, with at most their moves.
int OrdersCommand(const std::string& assets, const std::vector<std::string>& files) {
  levelgen::Workspace ws(assets);
  std::map<int, std::pair<double, int>> hundreds;  // basic levels: share sum and count per hundred
  int bad = 0;
  for (const auto& f : files) {
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    const auto parsed = game::ParseLevel(ss.str(), f);
    if (!parsed.ok) {
      std::fprintf(stderr, "%s: %s\n", f.c_str(), parsed.error.c_str());
      // A file that does not parse is left out of the averages but does not stop the others; it
      // only makes the exit code 1 at the end.
      ++bad;
      continue;
    }
    const bool challenge = f.find("Challenge") != std::string::npos;
    const int number = NumberIn(f);
    const levelgen::OrderShare s = levelgen::MeasureRecord(parsed.data, challenge, number, ws);
    std::printf("%s: %d pins, %d of %d orders win (%.1f%%)%s\n", f.c_str(), static_cast<int>(parsed.data.Sticks.size()),
                s.won, s.played, 100 * s.share(), s.played < s.total ? ", sampled" : "");
    // Basic levels count from 1 and challenges from 0, hence the shift: basic 100 falls in key 0
    // and 101 in key 1, while challenge 99 falls in key 1000 and 100 in 1001. The 1000 keeps the
    // two kinds apart and, as the map is sorted, prints challenges last.
    auto& h = hundreds[(challenge ? 1000 : 0) + (number - (challenge ? 0 : 1)) / 100];
    h.first += s.share();
    ++h.second;
  }
  // Turns the key back into its range: key 1 prints as basic 101-200, key 1001 as challenge
  // 100-199. An entry exists only once a level was added to it, so the count divided by is at
  // least 1. Each level weighs the same, however many orders it had.
  for (const auto& [k, h] : hundreds) {
    const bool challenge = k >= 1000;
    const int from = (k % 1000) * 100 + (challenge ? 0 : 1);
    std::printf("%s %d-%d: %d levels, average share %.1f%%\n", challenge ? "challenge" : "basic", from, from + 99,
                h.second, 100 * h.first / h.second);
  }
  return bad == 0 ? 0 : 1;
}

}  // namespace

// Options are bound to local variables, which CLI11_PARSE fills; only then does the chain of
// parsed() checks run the chosen subcommand. Anything that depends on an option's final value has
// to wait until after the parse. Since just one subcommand runs, several can share a variable:
// try, trace, sheet and lab all write to png, and try and trace share seed and challenge.
int main(int argc, char** argv) {
  // Every candidate starts a fresh game whose ad networks report their start-up:
  // noise that would bury the generator's own lines.
  platform::SetLogSink([](platform::LogLevel level, std::string_view subsystem, std::string_view message) {
    if (subsystem != "ADS") std::cerr << platform::FormatLogLine(level, subsystem, message) << "\n";
  });
  CLI::App app{"levelgen: generate, solve and check Drovix levels", "levelgen"};
  app.require_subcommand(1, 1);
  // This option belongs to the app and not to a subcommand, so it goes before the subcommand's
  // name on the command line.
  std::string assets = LEVELGEN_DEFAULT_ASSETS;
  app.add_option("--assets", assets, "Asset folder (audio is copied from it; output goes into it)");

  levelgen::GenerateOptions gen;
  auto* generate = app.add_subcommand("generate", "Generate, solve and write the level set");
  generate->add_option("--seed", gen.seed, "Run seed: the same seed gives the same levels");
  generate->add_option("--basic", gen.basicCount, "Basic levels 1..N");
  generate->add_option("--challenge", gen.challengeCount, "Challenge levels 0..N-1");
  generate->add_option("--jobs", gen.jobs, "Worker processes");
  generate->add_option("--only", gen.only, "Only these levels: b12, c3, b20-b40 (comma separated)");
  generate->add_option("--max-attempts", gen.maxAttempts, "Candidates per level before giving up");
  generate->add_option("--out", gen.out, "Asset folder to write into (default: --assets)");
  generate->add_option("--report", gen.report, "Write the per-level report (JSON lines) here");
  generate
      ->add_option("--max-likeness", gen.maxLikeness,
                   "Reject a candidate at least this alike (0..1, as levels validate measures) to an accepted level; "
                   "0: off")
      ->check(CLI::Range(0.0f, 1.0f));
  generate->add_option("--exclude", gen.exclude, "Candidates never kept: a file of \"b|c LEVEL ATTEMPT\" lines")
      ->check(CLI::ExistingFile);

  auto* orders = app.add_subcommand("orders", "Print each level file's share of pull orders that win");
  std::vector<std::string> orderFiles;
  orders->add_option("files", orderFiles)->required();

  auto* novelty = app.add_subcommand("novelty", "Compare every two levels of a set by pieces and pictures");
  auto* audit = app.add_subcommand("audit", "Check the set's climb, curriculum and easy late levels by playing it");
  // Starts from the built-in folder, not from --assets, so giving only --assets does not change
  // which set novelty and audit look at; --folder does.
  std::string setFolder = LEVELGEN_DEFAULT_ASSETS;
  float noveltyThreshold = 0.85f;
  int setJobs = 8;
  for (auto* c : {novelty, audit}) {
    c->add_option("--folder", setFolder, "Asset folder holding Level_Data and BonusLevel_Data");
    c->add_option("--jobs", setJobs, "Worker processes");
  }
  novelty->add_option("--threshold", noveltyThreshold, "Picture likeness counted alike (less the margin)");
  levelgen::ReportOptions report;
  auto* reportCmd = app.add_subcommand("report", "Play the level files and write the set's figures into docs/levels.md");
  // Both defaults are worked out before parsing: with assets in /x/assets the page is
  // /x/docs/levels.md and the chart lies beside it. Passing --doc later moves only the page; the
  // chart needs its own --chart.
  report.doc = (std::filesystem::path(LEVELGEN_DEFAULT_ASSETS).parent_path() / "docs" / "levels.md").string();
  report.chart = (std::filesystem::path(report.doc).parent_path() / "levels-curve.png").string();
  reportCmd->add_option("--jobs", report.jobs, "Worker processes")->check(CLI::Range(1, 64));
  reportCmd->add_option("--doc", report.doc, "The page whose generated section is written");
  reportCmd->add_option("--chart", report.chart, "The chart PNG the section shows");

  auto* tryCmd = app.add_subcommand("try", "Build one archetype candidate, judge it and draw it");
  std::string arch, png;
  int level = 20, attempt = 0;
  bool challenge = false;
  std::uint64_t seed = 1;
  tryCmd->add_option("archetype", arch)->required();
  tryCmd->add_option("--level", level);
  tryCmd->add_option("--attempt", attempt);
  tryCmd->add_option("--seed", seed);
  tryCmd->add_flag("--challenge", challenge);
  tryCmd->add_option("--png", png);
  bool verbose = false;
  std::string dump;
  tryCmd->add_flag("--trace", verbose);
  tryCmd->add_option("--dump", dump, "Write the level file here (before judging)");

  auto* trace = app.add_subcommand("trace", "Play one level file and print the balls");
  std::string file, pullsText;
  float gap = 1, maxSeconds = 30;
  int every = 25;
  trace->add_option("file", file)->required();
  trace->add_option("--pulls", pullsText);
  trace->add_flag("--challenge", challenge);
  trace->add_option("--gap", gap);
  trace->add_option("--max-seconds", maxSeconds);
  trace->add_option("--every", every);
  trace->add_option("--seed", seed);
  trace->add_option("--png", png);
  // Below 0 means no sweep run; 0 is the first run, the one the solver searches with.
  int sweepRun = -1;
  trace->add_option("--sweep-run", sweepRun, "Seed, pace and frame times of this run of the acceptance sweep");

  auto* sheet = app.add_subcommand("sheet", "Draw level files side by side into one PNG");
  std::vector<std::string> files;
  int columns = 6;
  sheet->add_option("files", files)->required();
  sheet->add_option("--columns", columns);
  sheet->add_option("--png", png)->required();

  auto* lab = app.add_subcommand("lab", "Physics experiments");
  std::string which;
  float radius = 0.5f;
  int count = 8;
  lab->add_option("which", which)->required();
  lab->add_option("--radius", radius);
  lab->add_option("--count", count);
  lab->add_option("--png", png);
  CLI11_PARSE(app, argc, argv);

  if (sheet->parsed()) {
    std::vector<game::ReadData> levels;
    for (const auto& f : files) {
      std::ifstream in(f);
      std::stringstream ss;
      ss << in.rdbuf();
      auto parsed = game::ParseLevel(ss.str(), f);
      // Files that do not parse are left out of the sheet without a message, and the rest are
      // still drawn.
      if (parsed.ok) levels.push_back(parsed.data);
    }
    return levelgen::DrawSheet(levels, columns, png) ? 0 : 1;
  }
  if (orders->parsed()) return OrdersCommand(assets, orderFiles);
  if (novelty->parsed()) return levelgen::NoveltyCommand(setFolder, noveltyThreshold, setJobs);
  if (audit->parsed()) return levelgen::AuditCommand(assets, setFolder, setJobs);
  if (reportCmd->parsed()) {
    report.assets = assets;
    return levelgen::RunReport(report);
  }
  if (lab->parsed()) return levelgen::RunLab(assets, which, radius, count, png);
  if (generate->parsed()) {
    // Filled in here because --assets has its final value only after parsing.
    if (gen.out.empty()) gen.out = assets;
    gen.assets = assets;
    return levelgen::Generate(gen);
  }
  if (tryCmd->parsed()) {
    // Seed, level and attempt together fix the random stream, so repeating the three repeats it.
    // The challenge flag is not mixed in; it acts through the plan and the frame.
    levelgen::Rng rng(levelgen::MixSeed(seed, static_cast<std::uint64_t>(level), static_cast<std::uint64_t>(attempt)));
    levelgen::LevelPlan plan = levelgen::PlanFor(level, challenge, rng);
    plan.frame = levelgen::FrameFor(seed, level, challenge, attempt, arch);
    levelgen::Draft d = levelgen::FindArchetype(arch).make(rng, plan);
    levelgen::Workspace ws(assets);
    // Has to come before Judge, which moves the draft's balls and bombs to where they settle; the
    // dump shows them as the archetype placed them. The temporary stream closes at the end of the
    // statement, so the file is complete before judging starts.
    if (!dump.empty()) std::ofstream(dump) << levelgen::LevelText(levelgen::ToRecord(d, d.intended, challenge ? 1 : 0));
    // The options not set here keep their defaults: the robustness proof runs inside Judge, and
    // orders are searched in full only up to 4 pins, at most 4 + 12 + 24 + 24 = 64 of them. With 5
    // pins the design's intended order must win by itself.
    levelgen::JudgeOptions jo;
    jo.number = level;
    jo.challenge = challenge;
    // A challenge needs a losing order whatever its number, as level is then only an index; basic
    // levels need one from 11 on.
    jo.requireLoser = challenge || level >= 11;
    levelgen::Verdict v = levelgen::Judge(d, jo, ws);
    std::printf("%s: %s %s %s sims=%d order=", arch.c_str(), v.ok ? "ok" : "rejected", v.reason.c_str(),
                v.detail.c_str(), v.sims);
    // These are the draft's pin indices, from 0. The solver plays an order on a record made for
    // it, pulling ids 1, 2 and so on, so "2 0" here is not what trace expects in --pulls.
    for (int k : v.order) std::printf("%d ", k);
    std::printf(" loser=");
    for (int k : v.loser) std::printf("%d ", k);
    std::printf("\n");
    // A rejected candidate has no finished record to rely on, so one is made with the intended
    // order, letting its failure be drawn and traced too.
    game::ReadData rec = v.ok ? v.record : levelgen::ToRecord(d, d.intended, challenge ? 1 : 0);
    std::vector<levelgen::ProbeFrame> frames;
    // The extra playback runs only when its frames are wanted, so the JSON result is printed only
    // with --png or --trace.
    if (!png.empty() || verbose) {
      game::SimRequest req = ws.Stage(rec, challenge, level);
      req.solution = true;
      req.maxSeconds = 16;
      auto r = levelgen::Probe(req, 5);
      if (verbose) PrintFrames(r);
      std::cout << game::ToJson(r.sim) << "\n";
      frames = r.frames;
    }
    if (!png.empty()) levelgen::DrawLevel(rec, frames, png);
    // Rejection gives exit code 1 even when the picture was written, so a script can tell the two
    // outcomes apart.
    if (!v.ok) return 1;
    return 0;
  }
  if (trace->parsed()) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    auto parsed = game::ParseLevel(ss.str(), file);
    if (!parsed.ok) {
      std::cerr << parsed.error << "\n";
      return 1;
    }
    levelgen::Workspace ws(assets);
    // The file is staged under number 5 whatever its name says; with --challenge it goes in as
    // challenge 0 instead.
    auto req = ws.Stage(parsed.data, challenge, 5);
    req.pulls = ParseIds(pullsText);
    if (req.pulls.empty()) req.solution = true;
    req.gap = gap;
    req.maxSeconds = maxSeconds;
    req.seed = seed;
    // Comes after gap and seed are set so that the run's own values replace them. An index past
    // the end of the sweep is ignored, leaving --gap and --seed in force.
    if (sweepRun >= 0 && sweepRun < static_cast<int>(game::HintSweep().size())) {
      game::ApplySweepRun(game::HintSweep()[static_cast<std::size_t>(sweepRun)], 0, 0, req);
      // ApplySweepRun was given zero pulls and zero settling time, so the limit asked for with
      // --max-seconds is put back afterwards.
      req.maxSeconds = maxSeconds;
    }
    auto r = levelgen::Probe(req, every);
    PrintFrames(r);
    std::cout << game::ToJson(r.sim) << "\n";
    if (!png.empty()) levelgen::DrawLevel(parsed.data, r.frames, png);
  }
  // Only trace gets here; the other subcommands have returned their own exit code. A lost or
  // undecided playback still gives 0, as the outcome is in the printed JSON.
  return 0;
}
