#pragma once
// What the set report knows of each level: counted from its file, and
// measured by playing it (the game headless, as validation plays it).
#include <string>
#include <vector>

#include "Workspace.h"
#include "game/level/LevelRecords.h"

namespace levelgen {

struct LevelFacts {
  bool challenge = false;
  int number = 0;
  int pins = 0, balls = 0, greyBalls = 0, bigBalls = 0, bombs = 0, spikes = 0;
  int winningPulls = 0;  // hint steps: the pins the solution pulls
  int budget = 0;        // a challenge's moves
  // Measured (MeasurePlay):
  int ordersWon = 0, ordersPlayed = 0;
  double ordersTotal = 0;             // orders of that length there are
  bool hintWon = false;               // the hint playback won
  std::vector<std::string> releases;  // per winning pull, what it set moving: ReleaseName codes
  std::string name() const;           // "b12", "c3"
  double share() const { return ordersPlayed > 0 ? static_cast<double>(ordersWon) / ordersPlayed : 0; }
};

/// Counts from the file: pins, balls (grey, big: Radius >= 2), bombs, spike blocks, hint pins, budget.
LevelFacts FileFacts(const game::ReadData& level, bool challenge, int number);

/// Distinct sequences of exactly `length` of the pins 1..pins: all of them in
/// lexicographic order when there are at most `cap`, else `cap` drawn evenly
/// from a fixed stream (in that order), so a measure repeats exactly.
std::vector<std::vector<int>> OrdersOfLength(int pins, int length, int cap);
/// How many such sequences there are.
double CountOfLength(int pins, int length);

inline constexpr int kReportOrderCap = 64;

/// Plays the level: its orders of full length (every pin; a challenge's
/// budget) as the sweep's first run, and the hint playback watched for what
/// each winning pull sets moving. Fills the measured fields. One simulation at
/// a time per process.
void MeasurePlay(const game::ReadData& level, LevelFacts& facts, Workspace& workspace);

/// The measured fields as one line of text and back (worker answers).
std::string EncodePlay(const LevelFacts& facts);
bool DecodePlay(const std::string& text, LevelFacts& facts);

/// What a pull set moving, as a code: letters in the order c (coloured
/// balls), g (grey balls), B (big balls), x (bombs); "-" for nothing.
std::string ReleaseName(bool coloured, bool grey, bool big, bool bomb);
/// The winning pattern: "3/1:x c" (pins, pins left in, then each winning pull's release).
std::string WinningPattern(const LevelFacts& facts);

}  // namespace levelgen
