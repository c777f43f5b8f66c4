/*
 * Reads the level files the game can reach, plays them on a worker pool, and puts the measured
 * facts into a chart and a section of a document. Parsing comes first and playing second, and a
 * failure in either returns before any output is written. Records, facts and shapes are parallel
 * lists, so one index stands for the same level throughout.
 */
#include "ReportCommand.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "DocSection.h"
#include "SetChart.h"
#include "SetReport.h"
#include "Workspace.h"
#include "game/level/LevelParser.h"
#include "platform/FileRead.h"
#include "platform/WorkerPool.h"

namespace levelgen {
namespace {

namespace fs = std::filesystem;

struct LevelFile {
  fs::path path;
  bool challenge = false;
  int number = 0;
};

// Basic files from 1 and challenge files from 0, each up to the first gap: the files the game can reach.
std::vector<LevelFile> FindFiles(const fs::path& assets) {
  std::vector<LevelFile> out;
  for (int n = 1;; ++n) {
    const fs::path p = assets / "Level_Data" / ("GeneratedLevel_" + std::to_string(n) + ".json");
    if (!fs::is_regular_file(p)) break;
    out.push_back({p, false, n});
  }
  for (int n = 0;; ++n) {
    const fs::path p = assets / "BonusLevel_Data" / ("GeneratedChallengeLevel_" + std::to_string(n) + ".json");
    if (!fs::is_regular_file(p)) break;
    out.push_back({p, true, n});
  }
  return out;
}

std::string Minutes(double seconds) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(1);
  s << seconds / 60 << " min";
  return s.str();
}

}  // namespace

int RunReport(const ReportOptions& o) {
  const std::vector<LevelFile> files = FindFiles(o.assets);
  if (files.empty()) {
    std::cerr << "levelgen report: no level files in " << o.assets << "\n";
    return 1;
  }
  // The three lists must grow together: the pool and the family grouping rely on matching
  // positions.
  std::vector<game::ReadData> records;
  std::vector<LevelFacts> facts;
  std::vector<game::pieces::Shape> shapes;
  for (const LevelFile& f : files) {
    std::string error;
    const auto text = platform::ReadFileBounded(f.path.string(), platform::kMaxTextAssetBytes, &error);
    // An unreadable file gets a default parse result, and the message below then takes the read
    // error instead of the parser's.
    const game::LevelParseResult parsed = text ? game::ParseLevel(*text, f.path.string()) : game::LevelParseResult{};
    if (!text || !parsed.ok) {
      std::cerr << "levelgen report: " << f.path.string() << ": " << (text ? parsed.error : error) << "\n";
      return 1;
    }
    records.push_back(parsed.data);
    facts.push_back(FileFacts(parsed.data, f.challenge, f.number));
    shapes.push_back(game::pieces::Describe(parsed.data));
  }

  // Each level is played in a private asset folder of its own: a worker ends
  // by _exit, so a folder kept for the worker's life would be left behind.
  const bool tty = isatty(STDERR_FILENO) == 1;
  const auto start = std::chrono::steady_clock::now();
  std::size_t done = 0;
  int failed = 0;
  platform::RunPool(
      o.jobs, records.size(),
      [&](std::size_t i) {
        Workspace ws(o.assets);
        // Works on a copy and sends the measurements back as text; the second callback decodes
        // them into the shared list.
        LevelFacts f = facts[i];
        MeasurePlay(records[i], f, ws);
        return EncodePlay(f);
      },
      [&](std::size_t i, const std::string& answer) {
        // Failed levels count as done too, so the progress reaches the total, and done is at least
        // 1 when the estimate divides by it.
        ++done;
        // A failure does not stop the pool, so one run names each level that could not be played.
        if (!DecodePlay(answer, facts[i])) {
          ++failed;
          std::cerr << (tty ? "\r\033[K" : "") << "levelgen report: " << facts[i].name() << " could not be played\n";
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A terminal gets one line rewritten after each level; a log gets a line for every 50th
        // level and the last. The estimate assumes the pace so far: 50 of 200 levels in 60 s
        // leaves 150 at 1.2 s, shown as 3.0 min.
        if (tty || done % 50 == 0 || done == records.size())
          std::cerr << (tty ? "\r\033[K" : "") << "levelgen report: " << done << "/" << records.size() << " levels played, "
                    << Minutes(elapsed) << ", about "
                    << Minutes(elapsed / static_cast<double>(done) * static_cast<double>(records.size() - done)) << " left"
                    << (tty && done < records.size() ? "" : "\n") << std::flush;
      });
  // A report with gaps is not written: one failed level leaves both chart and document as they
  // were.
  if (failed > 0) return 1;

  SetSummary summary;
  summary.facts = facts;
  summary.family = Families(facts, shapes, kFamilyDistance);
  summary.clones = game::pieces::FindClones(shapes, kCloneDistance, 10);
  // The chart's path is made relative to the document's folder, so docs/page.md and
  // docs/img/set.png give img/set.png. A document named without a folder counts as being in the
  // current one.
  const fs::path docDir = fs::path(o.doc).parent_path();
  summary.chart = fs::path(o.chart).lexically_relative(docDir.empty() ? fs::path(".") : docDir).generic_string();
  if (!DrawSetChart(facts, o.chart)) {
    std::cerr << "levelgen report: cannot write " << o.chart << "\n";
    return 1;
  }
  std::ifstream in(o.doc);
  std::stringstream page;
  page << in.rdbuf();
  // The new page is complete before the file is opened for writing, because opening it with trunc
  // empties it. If the markers are out of order the document stays untouched, though the chart has
  // already been replaced.
  const auto updated = ReplaceSection(page.str(), FormatReport(summary));
  if (!updated) {
    std::cerr << "levelgen report: " << o.doc << " has its report markers out of order; left as it is\n";
    return 1;
  }
  std::ofstream out(o.doc, std::ios::trunc);
  out << *updated;
  if (!out) {
    std::cerr << "levelgen report: cannot write " << o.doc << "\n";
    return 1;
  }
  std::cerr << "levelgen report: " << records.size() << " levels in " << Minutes(
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count())
            << " on " << o.jobs << " workers; wrote " << o.doc << " and " << o.chart << "\n";
  return 0;
}

}  // namespace levelgen
