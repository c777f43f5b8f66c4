// drovix levels validate: every shipped level file parses cleanly, stays within
// the limits construction relies on, and its hint steps win when played.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Commands.h"
#include "OptionChecks.h"
#include "platform/FileRead.h"
#include "platform/Log.h"
#include "platform/WorkerPool.h"
#include "game/level/LevelLikeness.h"
#include "game/level/LevelParser.h"
#include "game/level/LevelPieces.h"
#include "game/scene/HintSweep.h"
#include "game/scene/SceneKeys.h"
#include "game/scene/Simulator.h"

namespace app {

namespace {

namespace fs = std::filesystem;

struct LevelFile {
  fs::path path;
  std::string relative;  // as printed: Level_Data/GeneratedLevel_7.json
  bool challenge = false;
  int number = 0;
};

// Sizes construction gives the pieces, in level units (see docs/levels.md).
constexpr float kWallHalf = 0.6f;       // walls and their joints are 1.2 thick
constexpr float kBallBody = 0.9f;       // body radius per unit of Radius
constexpr float kBombBody = 0.675f;     // body radius per unit of a bomb's Radius
// Subtracted from a required clearance, so a body may start up to this far inside a wall, the
// frame or another body.
constexpr float kStartTolerance = 0.08f;  // resting contacts sink in a little
constexpr float kBasketHalfWidth = 1.75f, kBasketHalfHeight = 1.5f;

// "Level_Data/GeneratedLevel_" + n + ".json" and the challenge twin; false for any other name.
bool ParseName(const std::string& name, const std::string& prefix, int& number) {
  // The 5 is the length of ".json"; the size test leaves at least one character between prefix and
  // suffix for the number.
  if (name.rfind(prefix, 0) != 0 || name.size() <= prefix.size() + 5 || name.substr(name.size() - 5) != ".json")
    return false;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 5);
  // Six digits at most keeps std::stoi within int, so it cannot throw here.
  if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  number = std::stoi(digits);
  return true;
}

std::vector<LevelFile> FindLevels(const fs::path& assets) {
  std::vector<LevelFile> out;
  const std::pair<const char*, const char*> kinds[] = {{"Level_Data", "GeneratedLevel_"},
                                                       {"BonusLevel_Data", "GeneratedChallengeLevel_"}};
  for (const auto& [folder, prefix] : kinds) {
    std::error_code ec;
    // With the error code passed in, a folder that is not there yields no entries instead of an
    // exception, so a set with just one of the two kinds still works.
    for (const auto& entry : fs::directory_iterator(assets / folder, ec)) {
      int number = 0;
      const std::string name = entry.path().filename().string();
      if (!entry.is_regular_file() || !ParseName(name, prefix, number)) continue;
      out.push_back({entry.path(), std::string(folder) + "/" + name, folder[0] == 'B', number});
    }
  }
  // Basic levels come first, then challenges, each by number. Directory order is unspecified, and
  // --shard picks files by their place in this list, so separate processes need the same order.
  std::sort(out.begin(), out.end(), [](const LevelFile& a, const LevelFile& b) {
    return a.challenge != b.challenge ? !a.challenge : a.number < b.number;
  });
  return out;
}

// Files the game can never reach: basic levels are 1, 2, ...; challenge levels
// are counted from 0 up to the first gap, so anything after a gap is lost.
std::vector<std::string> NumberingProblems(const std::vector<LevelFile>& files) {
  std::vector<std::string> out;
  // The sets put the numbers in ascending order and drop repeats, which the gap searches below
  // rely on.
  std::set<int> basic, challenge;
  for (const auto& f : files) (f.challenge ? challenge : basic).insert(f.number);
  if (!basic.empty() && *basic.begin() != 1)
    out.push_back("Level_Data: basic levels start at " + std::to_string(*basic.begin()) + ", not 1");
  // Basic levels are played 1, 2, 3, ...: a gap sends the player to the fallback level.
  std::string gaps;
  int gapCount = 0, shown = 0;
  // Counting starts at the lowest number present, as a wrong start has its own message above.
  // Levels 1, 2, 5, 6, 9 give a count of 4 and the text "3-4, 7-8".
  for (int expect = basic.empty() ? 1 : *basic.begin(); int n : basic) {
    if (n > expect) {
      gapCount += n - expect;
      // The text lists the first 20 gaps, while gapCount goes on counting the missing levels of
      // later ones.
      if (++shown <= 20)
        gaps += (gaps.empty() ? "" : ", ") + std::to_string(expect) +
                (n - 1 > expect ? "-" + std::to_string(n - 1) : std::string());
    }
    expect = std::max(expect, n + 1);
  }
  if (gapCount > 0)
    out.push_back("Level_Data: " + std::to_string(gapCount) + (gapCount == 1 ? " basic level is" : " basic levels are") +
                  " missing: " + gaps + (shown > 20 ? ", ..." : ""));
  int expect = 0;
  for (int n : challenge) {
    // With 0, 1, 3, 4 this reports that 2 is missing and that 3 and later cannot be reached. One
    // message is enough, since a further gap lies beyond the point play can reach.
    if (n != expect) {
      out.push_back("BonusLevel_Data: challenge level " + std::to_string(expect) + " is missing, so " +
                    std::to_string(n) + " and later cannot be reached");
      break;
    }
    ++expect;
  }
  return out;
}

// A rectangle at any angle: its centre, a unit vector along its length, and half its length and
// thickness. DistanceToBox needs the vector to have length 1.
struct Box {
  float cx, cy, ux, uy, halfLength, halfThick;
};

// Projects the point on the box's two axes and measures what sticks out past each half size;
// inside the box the result is 0. For a box at the origin along x with halves 2 and 0.6, the point
// (5, 4.6) sticks out by 3 and 4 and is 5 away.
float DistanceToBox(float x, float y, const Box& b) {
  const float dx = x - b.cx, dy = y - b.cy;
  const float along = dx * b.ux + dy * b.uy, across = -dx * b.uy + dy * b.ux;
  return std::hypot(std::max(0.0f, std::fabs(along) - b.halfLength), std::max(0.0f, std::fabs(across) - b.halfThick));
}

// The wall pieces construction builds: a joint at every border point and a
// piece along every segment it classes as horizontal, vertical or slanted.
std::vector<Box> WallBoxes(const game::ReadData& d) {
  std::vector<Box> out;
  for (const auto& line : d.Border) {
    // A joint is a square 1.2 on a side, lined up with the axes.
    for (const auto& p : line.Points) out.push_back({p.x, p.y, 1, 0, kWallHalf, kWallHalf});
    for (std::size_t i = 0; i + 1 < line.Points.size(); ++i) {
      const auto& a = line.Points[i];
      const auto& b = line.Points[i + 1];
      const float dx = a.x - b.x, dy = a.y - b.y;
      // A horizontal or vertical segment needs a length above 1 to get a piece; a slanted one gets
      // it at any length. The comparisons with 0 are exact, so a tiny slope already counts as
      // slanted.
      const bool built = (std::fabs(dx) > 1 && dy == 0) || (dx == 0 && std::fabs(dy) > 1) || (dx != 0 && dy != 0);
      const float len = std::hypot(dx, dy);
      if (!built || len <= 0) continue;
      // The direction runs from b to a, which makes no difference because DistanceToBox takes
      // absolute values.
      out.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2, -dx / len, -dy / len, len / 2, kWallHalf});
    }
  }
  return out;
}

std::string Where(float x, float y) {
  std::ostringstream s;
  // Three significant digits, not three decimals: 12.345 prints as 12.3.
  s.precision(3);
  s << "(" << x << ", " << y << ")";
  return s.str();
}

// "" when the record is within the limits, else the first reason it is not.
std::string CheckLimits(const game::ReadData& d, bool challenge) {
  // These start inside out, so a border without points gives a negative width and fails the
  // play-space test below.
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  for (const auto& line : d.Border)
    for (const auto& p : line.Points) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  // Each side must exceed 1.2, the room the two opposite walls' inner halves take up.
  if (!(maxX - minX > 2 * kWallHalf && maxY - minY > 2 * kWallHalf)) return "the border encloses no play space";

  // Bodies must start inside the frame's inner faces and clear of every wall.
  const auto walls = WallBoxes(d);
  // Tests one round body and returns the first problem, or "" when there is none. The cheap size
  // and frame tests run before the loop over the walls.
  auto checkBody = [&](const game::LVec3& p, float r, const char* what) -> std::string {
    // Written as a negation so that a radius that is not a number is refused too.
    if (!(r > 0)) return std::string(what) + " with no size at " + Where(p.x, p.y);
    // With a border from x = 0 to 20 and a body radius of 0.9, the centre may lie from 1.42 to
    // 18.58. At the bottom only a centre below the border fails here; the distance to any wall
    // there is measured by the loop below.
    if (p.x - r < minX + kWallHalf - kStartTolerance || p.x + r > maxX - kWallHalf + kStartTolerance ||
        p.y + r > maxY - kWallHalf + kStartTolerance || p.y < minY)
      return std::string(what) + " outside the frame at " + Where(p.x, p.y);
    for (const Box& w : walls)
      if (DistanceToBox(p.x, p.y, w) < r - kStartTolerance)
        return std::string(what) + " overlaps a wall at the start at " + Where(p.x, p.y);
    return "";
  };
  for (const auto& b : d.Balls)
    if (auto why = checkBody(b.Position, kBallBody * b.Radius, "ball"); !why.empty()) return why;
  for (const auto& b : d.Bombs)
    if (auto why = checkBody(b.Position, kBombBody * b.Radius, "bomb"); !why.empty()) return why;
  if (d.Balls.empty()) return "no balls";
  struct Body {
    float x, y, r;
  };
  std::vector<Body> bodies;
  for (const auto& b : d.Balls) bodies.push_back({b.Position.x, b.Position.y, kBallBody * b.Radius});
  for (const auto& b : d.Bombs) bodies.push_back({b.Position.x, b.Position.y, kBombBody * b.Radius});
  // Compares each pair of bodies once. Two balls of Radius 1 have bodies of 0.9, so their centres
  // must be at least 0.9 + 0.9 - 0.08 = 1.72 apart.
  for (std::size_t i = 0; i < bodies.size(); ++i)
    for (std::size_t j = i + 1; j < bodies.size(); ++j)
      if (std::hypot(bodies[i].x - bodies[j].x, bodies[i].y - bodies[j].y) < bodies[i].r + bodies[j].r - kStartTolerance)
        return "two balls or bombs overlap at the start at " + Where(bodies[i].x, bodies[i].y);

  // Construction centres the border box and fits the extent into the play area;
  // the basket must land inside that area.
  float eMinX = minX, eMaxX = maxX, eMinY = minY, eMaxY = maxY;
  // The extent starts as the border box and grows to take in the finish, the basket and the pin
  // points. It sets the scale below, while the centring uses the border box alone, so the two must
  // be kept apart.
  auto extend = [&](float x, float y) {
    eMinX = std::min(eMinX, x);
    eMaxX = std::max(eMaxX, x);
    eMinY = std::min(eMinY, y);
    eMaxY = std::max(eMaxY, y);
  };
  extend(d.Finish.Position.x, d.Finish.Position.y);
  extend(d.Basket.x, d.Basket.y);
  for (const auto& s : d.Sticks)
    for (const auto& p : s.Points) extend(p.x, p.y);
  namespace sc = game::scene;
  const float areaW = sc::kPlayRight - sc::kPlayLeft, areaH = sc::kPlayTop - sc::kPlayBottom;
  const float w = eMaxX - eMinX, h = eMaxY - eMinY;
  // The smaller ratio lets both width and height fit. An axis without extent gets a huge ratio and
  // so never decides.
  const float scale = std::min(w > 0 ? areaW / w : 1e30f, h > 0 ? areaH / h : 1e30f);
  // Moves the centre of the border box to the origin. A border from x = 2 to 12 gives -5 - 2 = -7,
  // so its edges land at -5 and 5; one from y = -3 to 7 gives 5 - 7 = -2, with the same edges.
  const float offX = -(maxX - minX) / 2 - minX, offY = (maxY - minY) / 2 - maxY;
  // The offsets are in level units, so they are added before scaling; the basket's half sizes
  // scale by the same factor.
  const float bx = (d.Basket.x + offX) * scale, by = (d.Basket.y + offY) * scale;
  const float hw = kBasketHalfWidth * scale, hh = kBasketHalfHeight * scale;
  if (bx - hw < sc::kPlayLeft || bx + hw > sc::kPlayRight || by - hh < sc::kPlayBottom || by + hh > sc::kPlayTop)
    return "the basket is outside the play area at " + Where(d.Basket.x, d.Basket.y);

  // Hint steps: each names a pin and shows a gesture; there must be one to win with.
  std::set<int> pinIds;
  // Hint steps refer to pins by id, so two pins with one id would make a step ambiguous.
  for (const auto& s : d.Sticks)
    if (!pinIds.insert(s.Id).second) return "two pins share id " + std::to_string(s.Id);
  if (d.TutorialData.empty()) return "no hint steps";
  // Holds distinct pins, because the move limit is compared with the number of pins and not of
  // steps.
  std::set<int> hinted;
  for (const auto& t : d.TutorialData) {
    if (!pinIds.count(t.Id)) return "a hint step names pin " + std::to_string(t.Id) + ", which is not there";
    if (t.Points.size() != 2) return "hint step for pin " + std::to_string(t.Id) + " has not two points";
    hinted.insert(t.Id);
  }
  if (challenge) {
    // Steps for pins 3, 5 and 3 make two hinted pins, so a Value of 2 passes and a Value of 1
    // fails.
    if (d.ChallengeOption.Value < static_cast<int>(hinted.size()))
      return "the challenge allows " + std::to_string(d.ChallengeOption.Value) + " moves but the hints take " +
             std::to_string(hinted.size());
  }
  return "";
}

// The reason must stay the first member: ValidateFile returns early with just a text in braces,
// which leaves both run counts at 0.
struct Verdict {
  std::string reason;  // "" when the file passed
  int runsWon = 0, runsPlayed = 0;
};

// Plays the hint steps under every run of the sweep, stopping at the first
// that does not win unless everyRun is set. Runs simulations: call it from one
// thread per process only.
Verdict ValidateFile(const LevelFile& f, const std::string& assets, bool everyRun) {
  // Each run starts a fresh game whose ad networks report their start-up; that
  // says nothing about the level and would bury the verdicts.
  const platform::LogSink previous = platform::SetLogSink(
      [](platform::LogLevel level, std::string_view subsystem, std::string_view message) {
        // Drops the lines of this one subsystem; the rest go to stderr, so stdout keeps to the
        // verdicts.
        if (subsystem == "ADS") return;
        std::cerr << platform::FormatLogLine(level, subsystem, message) << "\n";
      });
  // Puts the earlier log sink back on each way out of the function, including the early returns
  // below.
  struct Restore {
    platform::LogSink sink;
    ~Restore() { platform::SetLogSink(std::move(sink)); }
  } restore{previous};
  Verdict v;
  std::string readError;
  const auto text = platform::ReadFileBounded(f.path.string(), platform::kMaxTextAssetBytes, &readError);
  if (!text) return {"cannot be read: " + readError};
  const game::LevelParseResult parsed = game::ParseLevel(*text, f.relative);
  if (!parsed.ok) return {"not a level: " + parsed.error};
  // A warning is enough to fail a file, although the parser accepted it; only the first one is
  // reported.
  if (!parsed.warnings.empty()) return {"parse warning: " + parsed.warnings.front()};
  if (std::string why = game::ValidateLevel(parsed.data); !why.empty()) return {"invalid: " + why};
  // The limits need a record that parsed and passed the game's own check, and they are far cheaper
  // than the simulated runs that follow, so they come between the two.
  if (std::string why = CheckLimits(parsed.data, f.challenge); !why.empty()) return {why};

  // As in CheckLimits, a pin named by several steps counts once; the sweep gets this count, not
  // the number of steps.
  std::set<int> hinted;
  for (const auto& t : parsed.data.TutorialData) hinted.insert(t.Id);
  for (const game::SweepRun& run : game::HintSweep()) {
    game::SimRequest req;
    // The request gives the number and not the path, so the game looks up the file itself. The
    // levelPath test below confirms that it loaded this one: for GeneratedLevel_7.json it expects
    // Level_Data/GeneratedLevel_7.
    req.level = f.number;
    req.mode = f.challenge ? 1 : 0;
    req.solution = true;
    req.assetRoot = assets;
    game::ApplySweepRun(run, static_cast<int>(hinted.size()), 20, req);
    const game::SimResult r = game::Simulate(req);
    ++v.runsPlayed;
    std::string why;
    // The tests go from the earliest possible failure to the latest, so the reason names the
    // cause: a level that was not built or was replaced would also fail to win.
    if (!r.built) {
      why = "the level did not finish building";
    } else if (r.levelPath != (f.challenge ? "BonusLevel_Data/" : "Level_Data/") + f.path.stem().string()) {
      why = "the game loaded " + (r.levelPath.empty() ? std::string("its fallback") : r.levelPath) + " instead";
    } else if (!r.skipped.empty()) {
      why = "hint pin " + std::to_string(r.skipped.front()) + " could not be pulled (" + game::Describe(run) + ")";
    } else if (r.outcome != "won") {
      why = "hint steps do not win (" + game::Describe(run) + "): " + r.outcome +
            (r.outcomeCall.empty() ? "" : " (" + r.outcomeCall + ")") + ", " + std::to_string(r.counted) + " of " +
            std::to_string(r.totalBalls) + " balls counted";
    }
    if (why.empty()) {
      ++v.runsWon;
      continue;
    }
    // With everyRun later losses still count in runsPlayed, but the reason stays that of the first
    // one.
    if (v.reason.empty()) v.reason = why;
    if (!everyRun) break;
  }
  return v;
}

// The carriage return redraws the bar over itself: 20 of 80 gives 7 hashes, as 7.5 is cut. Callers
// end or wipe the line before printing anything else on the terminal.
void DrawProgress(std::size_t doneCount, std::size_t total, int failed) {
  constexpr int kWidth = 30;
  const int filled = total > 0 ? static_cast<int>(kWidth * doneCount / total) : kWidth;
  std::cerr << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
            << std::string(static_cast<std::size_t>(kWidth - filled), ' ') << "] " << doneCount << "/" << total;
  if (failed > 0) std::cerr << "  " << failed << " failed";
  std::cerr << std::flush;
}

// The look-alike figures of the basic levels (docs/levels.md); true when the
// share of levels with a look-alike at kLookAlike or more is within maxShare.
constexpr float kLookAlike = 0.85f;

// Carries the level's number with its record, because skipped files make the position in the
// vector differ from the number.
struct NumberedRecord {
  int number = 0;
  game::ReadData data;
};

// The basic levels that parse, in file order; the others fail their own check.
std::vector<NumberedRecord> ReadBasicRecords(const std::vector<LevelFile>& files) {
  std::vector<NumberedRecord> out;
  for (const auto& f : files) {
    if (f.challenge) continue;
    const auto text = platform::ReadFileBounded(f.path.string(), platform::kMaxTextAssetBytes);
    if (!text) continue;
    game::LevelParseResult parsed = game::ParseLevel(*text, f.relative);
    if (!parsed.ok) continue;
    out.push_back({f.number, std::move(parsed.data)});
  }
  return out;
}

// Prints the look-alike and basket figures and returns false only when a limit is exceeded. A
// negative limit switches that check off but leaves its figures in the report.
bool ReportLookAlikes(const std::vector<NumberedRecord>& records, float maxShare, float maxBasketShare) {
  namespace lk = game::likeness;
  std::vector<lk::Picture> pictures;
  std::vector<int> numbers;
  for (const auto& r : records) {
    // Both vectors grow together, so the indexes a and b of a reported pair also find the level
    // numbers.
    pictures.push_back(lk::Draw(r.data));
    numbers.push_back(r.number);
  }
  // One level has nothing to be compared with, so this passes without a report even when a limit
  // is set.
  if (pictures.size() < 2) return true;
  const lk::Report r = lk::Compare(pictures, kLookAlike, 8);
  const std::size_t n = pictures.size();
  const double share = static_cast<double>(r.atOrAbove) / static_cast<double>(n);
  std::ostringstream out;
  out << std::fixed << std::setprecision(0);
  out << "look-alikes: " << r.atOrAbove << " of " << n << " basic levels (" << 100 * share << "%) have one at "
      << std::setprecision(2) << kLookAlike << " or more; closest:";
  // Three places, so a pair just under the mark does not read as on it.
  out << std::setprecision(3);
  for (const auto& p : r.pairs)
    out << " " << numbers[static_cast<std::size_t>(p.a)] << "~" << numbers[static_cast<std::size_t>(p.b)] << " "
        << p.likeness;
  const int crowded = r.basketCells[static_cast<std::size_t>(r.crowdedCell)];
  // Cells are numbered row by row from 0 and printed from 1: with 5 columns, cell 7 would read as
  // column 3, row 2.
  out << "\nbasket cells: the most crowded (column " << r.crowdedCell % lk::kBasketColumns + 1 << " of "
      << lk::kBasketColumns << ", row " << r.crowdedCell / lk::kBasketColumns + 1 << " of " << lk::kBasketRows
      << ") holds " << crowded << " of " << n << " (" << std::setprecision(0)
      << 100.0 * crowded / static_cast<double>(n) << "%)";
  std::cout << out.str() << std::endl;
  bool ok = true;
  if (maxShare >= 0 && share > maxShare) {
    std::cout << "look-alikes: " << std::fixed << std::setprecision(0) << 100 * share << "% of basic levels is more than the "
              << 100 * maxShare << "% allowed" << std::endl;
    // Noted instead of returned, so that a run over both limits prints both messages.
    ok = false;
  }
  const double basketShare = crowded / static_cast<double>(n);
  if (maxBasketShare >= 0 && basketShare > maxBasketShare) {
    std::cout << "basket cells: " << std::fixed << std::setprecision(0) << 100 * basketShare
              << "% of basic levels in one cell is more than the " << 100 * maxBasketShare << "% allowed" << std::endl;
    ok = false;
  }
  return ok;
}

// Clone pairs by pieces: every piece of one level within kCloneDistance of a
// partner of its kind in the other, after the best shift and mirror
// (docs/levels.md); true when there are at most maxClones (negative: report only).
constexpr float kCloneDistance = 1.0f;

// Describes each record as a shape, searches the shapes for pairs that match piece by piece, and
// prints the count and the closest pairs. Indexes in the result refer to records, which has the
// same order as shapes.
bool ReportPieceClones(const std::vector<NumberedRecord>& records, int maxClones) {
  namespace pc = game::pieces;
  if (records.size() < 2) return true;
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<pc::Shape> shapes;
  for (const auto& r : records) shapes.push_back(pc::Describe(r.data));
  const pc::Report r = pc::FindClones(shapes, kCloneDistance, 8);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  auto name = [&](const pc::Pair& p) {
    return std::to_string(records[static_cast<std::size_t>(p.a)].number) + "~" +
           std::to_string(records[static_cast<std::size_t>(p.b)].number);
  };
  std::ostringstream out;
  out << std::fixed << std::setprecision(2);
  out << "clones by pieces: " << r.clones.size() << (r.clones.size() == 1 ? " pair" : " pairs") << " of basic levels ("
      << r.levelsWithClone << " of "
      << records.size() << " levels) lie within " << kCloneDistance << " of each other piece by piece; closest:";
  for (const auto& p : r.closest) {
    out << " " << name(p) << " " << p.match.worst;
    if (p.match.mirrored) out << " mirrored";
  }
  std::cout << out.str() << std::endl;
  // The work figures and the time go to stderr, so the text on stdout does not change with the
  // speed of the machine.
  std::cerr << "clones by pieces: " << r.compared << " pairs compared in full in " << std::fixed << std::setprecision(1) << seconds
            << " s\n";
  // Zero is a real limit that allows no pair; a negative value skips the test.
  if (maxClones >= 0 && static_cast<int>(r.clones.size()) > maxClones) {
    std::cout << "clones by pieces: " << r.clones.size() << (r.clones.size() == 1 ? " pair" : " pairs")
              << ", more than the " << maxClones << " allowed"
              << std::endl;
    return false;
  }
  return true;
}

// The defaults play each file once in one shard and set no limits: the negative values mean report
// only. AddLevelsCommand replaces jobs with a number based on the machine.
struct ValidateOptions {
  std::string assets;
  int jobs = 1;
  double timeLimit = 120;
  bool everyRun = false;
  float maxLookAlike = -1, maxBasketShare = -1;
  int maxClones = -1;
  std::string only;       // "b12,c3,b20-b40": play just these files
  int shard = 1, shards = 1;  // play every shards-th file from the shard-th
};

// "b12,c3,b20-b40" as (challenge, number) pairs; false on anything else.
bool ParseOnlyList(const std::string& text, std::set<std::pair<bool, int>>& out) {
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, ',')) {
    // The letter sets the kind for the whole part, a range included.
    if (part.size() < 2 || (part[0] != 'b' && part[0] != 'c')) return false;
    const bool challenge = part[0] == 'c';
    const std::string body = part.substr(1);
    const auto dash = body.find('-');
    // Without a dash the position is npos, so substr takes the whole body and the part becomes a
    // range of one number.
    const std::string first = body.substr(0, dash);
    std::string last = first;
    if (dash != std::string::npos) {
      last = body.substr(dash + 1);
      // The letter may be repeated after the dash or left out: b20-b40 and b20-40 mean the same. A
      // different letter stays in the text and fails the digit test, so b20-c40 is refused.
      if (!last.empty() && last[0] == part[0]) last = last.substr(1);
    }
    auto number = [](const std::string& d, int& n) {
      if (d.empty() || d.size() > 6 || d.find_first_not_of("0123456789") != std::string::npos) return false;
      n = std::stoi(d);
      return true;
    };
    int a = 0, b = 0;
    // A range that runs backwards is refused; one with equal ends names a single level.
    if (!number(first, a) || !number(last, b) || b < a) return false;
    for (int n = a; n <= b; ++n) out.insert({challenge, n});
  }
  // A text without any part is refused, since an empty set would mean no filter to the caller.
  return !out.empty();
}

// Finds the files, checks their numbering, plays the chosen ones in a worker pool, then compares
// the basic levels with each other. Returns 2 for a list that cannot be read, 1 when there is
// nothing to check or something failed, and 0 otherwise.
int Validate(const ValidateOptions& o) {
  const std::string assets = o.assets.empty() ? DROVIX_DEFAULT_ASSETS : o.assets;
  const int jobs = o.jobs;
  const double timeLimit = o.timeLimit;
  const bool everyRun = o.everyRun;
  std::set<std::pair<bool, int>> only;
  if (!o.only.empty() && !ParseOnlyList(o.only, only)) {
    std::cerr << "drovix levels validate: --only takes a list like b12,c3,b20-b40, not " << o.only << "\n";
    return 2;
  }
  if (!fs::is_directory(assets)) {
    std::cerr << "drovix levels validate: no asset folder " << assets << "\n";
    return 1;
  }
  const std::vector<LevelFile> files = FindLevels(assets);
  if (files.empty()) {
    std::cerr << "drovix levels validate: no level files in " << assets << "/Level_Data or " << assets
              << "/BonusLevel_Data\n";
    return 1;
  }
  const bool tty = isatty(STDERR_FILENO) == 1;
  int passed = 0, failed = 0;
  for (const std::string& problem : NumberingProblems(files)) {
    std::cout << problem << "\n";
    // A numbering problem counts as a failure of its own, so passed and failed can add up to more
    // than the files played.
    ++failed;
  }
  // The files this run plays; numbering and look-alikes always cover the whole set.
  std::vector<LevelFile> played;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // With 3 shards, shard 2 takes positions 1, 4, 7 and so on. The position is that in the full
    // list, before --only is applied, so the shards stay disjoint with or without that option.
    if (static_cast<int>(i % static_cast<std::size_t>(o.shards)) != o.shard - 1) continue;
    if (!only.empty() && !only.count({files[i].challenge, files[i].number})) continue;
    played.push_back(files[i]);
  }
  std::vector<double> seconds;
  const auto start = std::chrono::steady_clock::now();
  std::size_t finished = 0;
  if (tty) DrawProgress(0, played.size(), failed);
  // A worker answers "<seconds>\t<runs won>\t<runs played>\t<reason>" (reason
  // empty when the file passed); an empty answer means the worker died on that
  // file. A worker still busy after the time limit is stopped: one stuck level
  // must not hang the run.
  struct Tally {
    long levels = 0, levelsPassed = 0, runsWon = 0, runsPlayed = 0;
  };
  Tally tally[2];  // basic, challenge
  // The first callback does the checking in a worker and sends its verdict back as text. The
  // second takes each answer and updates the counters here; a count changed in the first would
  // stay in the worker process.
  platform::RunPoolWithLimit(
      jobs, played.size(), timeLimit,
      [&](std::size_t i) {
        const auto t0 = std::chrono::steady_clock::now();
        const Verdict v = ValidateFile(played[i], assets, everyRun);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return std::to_string(s) + "\t" + std::to_string(v.runsWon) + "\t" + std::to_string(v.runsPlayed) + "\t" +
               v.reason;
      },
      [&](std::size_t i, const std::string& answer, platform::TaskEnd end) {
        std::vector<std::string> parts;
        std::size_t from = 0;
        // Cuts off the three leading fields only; what follows the third tab is the reason, which
        // may contain tabs itself. Fewer than three fields marks an answer that is not whole.
        for (int k = 0; k < 3; ++k) {
          const auto tab = answer.find('\t', from);
          if (tab == std::string::npos) break;
          parts.push_back(answer.substr(from, tab - from));
          from = tab + 1;
        }
        const bool whole = parts.size() == 3;
        // A check that timed out or died has no time of its own and enters the median with the
        // full limit.
        double s = whole ? std::atof(parts[0].c_str()) : timeLimit;
        std::ostringstream limitText;
        limitText << timeLimit;
        // The timeout is tested first, since a stopped worker also lacks a whole answer and would
        // otherwise be reported as a crash.
        std::string reason = end == platform::TaskEnd::TimedOut ? "the check took longer than " + limitText.str() + " s"
                             : whole                           ? answer.substr(from)
                                                               : "the check crashed";
        Tally& t = tally[played[i].challenge ? 1 : 0];
        ++t.levels;
        if (reason.empty()) ++t.levelsPassed;
        // Files without a whole answer still count as levels in the tally but add no runs.
        if (whole) {
          t.runsWon += std::atol(parts[1].c_str());
          t.runsPlayed += std::atol(parts[2].c_str());
        }
        ++finished;
        seconds.push_back(s);
        if (reason.empty()) {
          ++passed;
        } else {
          ++failed;
          if (tty) std::cerr << "\r\033[K";
          std::cout << played[i].relative << ": " << reason << std::endl;
        }
        if (tty) DrawProgress(finished, played.size(), failed);
      });
  if (tty) std::cerr << "\n";
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Reads from the full list, not from the played files, so --only and --shard do not change the
  // comparisons.
  const std::vector<NumberedRecord> basic = ReadBasicRecords(files);
  // Going over the look-alike limit, the basket limit or both adds a single failure.
  if (!ReportLookAlikes(basic, o.maxLookAlike, o.maxBasketShare)) ++failed;
  if (!ReportPieceClones(basic, o.maxClones)) ++failed;
  std::sort(seconds.begin(), seconds.end());
  // Takes the upper of the two middle values for an even count: the third of four times.
  const double median = seconds.empty() ? 0 : seconds[seconds.size() / 2];
  std::cerr << "checked " << played.size() << " files in " << std::fixed << std::setprecision(1) << total << " s with "
            << jobs << " jobs (median " << std::setprecision(3) << median << " s per level)\n";
  const char* kinds[] = {"basic", "challenge"};
  for (int k = 0; k < 2; ++k)
    std::cerr << kinds[k] << ": " << tally[k].levelsPassed << " of " << tally[k].levels << " levels pass, "
              << tally[k].runsWon << " of " << tally[k].runsPlayed << " runs won ("
              << game::HintSweep().size() << " runs per level"
              << (everyRun ? "" : "; a level stops at its first lost run") << ")\n";
  std::cout << passed << " passed, " << failed << " failed" << std::endl;
  return failed == 0 ? 0 : 1;
}

}  // namespace

Runner AddLevelsCommand(CLI::App& root) {
  auto* cmd = root.add_subcommand("levels", "Check the shipped level files");
  cmd->require_subcommand(1, 1);
  auto* validate = cmd->add_subcommand("validate", "Parse, check limits and play every level's hint steps");
  auto o = std::make_shared<ValidateOptions>();
  // hardware_concurrency may return 0 when the number is unknown; the maximum keeps at least one
  // worker.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  o->jobs = static_cast<int>(std::min(cores, 8u));
  validate->add_option("--assets", o->assets, "Asset folder (default: the built-in one)");
  validate->add_option("--jobs", o->jobs, "Worker processes (default: cores, at most 8)")->check(CLI::Range(1, 64));
  validate->add_option("--time-limit", o->timeLimit, "Wall seconds one level may take before it counts as failed")
      ->check(FiniteNumber() & CLI::Range(0.001, 86400.0));
  validate->add_flag("--every-run", o->everyRun, "Play every run of a level even after one is lost (for pass rates)");
  validate
      ->add_option("--max-lookalike", o->maxLookAlike,
                   "Fail when more than this share (0..1) of basic levels has a look-alike at 0.85 or more (default: report only)")
      ->check(CLI::Range(0.0f, 1.0f));
  validate
      ->add_option("--max-basket-share", o->maxBasketShare,
                   "Fail when one basket cell holds more than this share (0..1) of basic levels (default: report only)")
      ->check(CLI::Range(0.0f, 1.0f));
  validate
      ->add_option("--max-clones", o->maxClones,
                   "Fail when more than this many pairs of basic levels are clones by pieces (default: report only)")
      ->check(CLI::Range(0, 1000000));
  validate->add_option("--only", o->only, "Play just these files: b12,c3,b20-b40 (the whole set is still numbered and compared)");
  auto shard = std::make_shared<std::string>();
  validate->add_option("--shard", *shard, "K/N: play every N-th file from the K-th, so N processes share the set")
      ->check([](const std::string& v) -> std::string {
        int k = 0, n = 0;
        char slash = 0, extra = 0;
        std::istringstream in(v);
        // Reading one more character after N must fail, so "2/4x" is refused while "2/4" passes.
        // The empty text returned below tells the parser that the value is accepted.
        if (!(in >> k >> slash >> n) || slash != '/' || in >> extra || n < 1 || n > 64 || k < 1 || k > n)
          return "--shard takes K/N with 1 <= K <= N <= 64";
        return "";
      });
  return [=] {
    // Without --shard the defaults stay at 1 of 1. The text has passed the check above by now, so
    // it is read again without testing: "2/3" sets shard to 2 and shards to 3.
    if (!shard->empty()) {
      char slash = 0;
      std::istringstream(*shard) >> o->shard >> slash >> o->shards;
    }
    return Validate(*o);
  };
}

}  // namespace app
