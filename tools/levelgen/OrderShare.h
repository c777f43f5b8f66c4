#pragma once
// The share of pull orders that win: how much a level depends on the order
// its pins are pulled in. The orders are every sequence of distinct pins, of
// any length from one pull up (leaving pins in is a way to play), each played
// once at the sweep's first run (seed 1, pulls 1 s apart, headless frames).
// When there are more than `cap` of them, `cap` are drawn evenly from a fixed
// stream, so the measure repeats exactly.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Workspace.h"
#include "game/level/LevelRecords.h"

namespace levelgen {

inline constexpr int kShareCap = 64;  // orders played per level at most

/// Sequences of distinct pins 1..pins of length 1..maxLength: how many there are.
double OrderCount(int pins, int maxLength);
/// The orders measured (pin ids from 1): all of them, shortest first and in
/// lexicographic order within a length, when there are at most cap; else cap
/// distinct ones drawn uniformly from that enumeration, in its order.
std::vector<std::vector<int>> ShareOrders(int pins, int maxLength, int cap = kShareCap);

struct OrderShare {
  int played = 0;
  int won = 0;
  double total = 0;    // orders there are (played < total when sampled)
  bool cut = false;    // stopped once more than the limit had won
  double share() const { return played > 0 ? static_cast<double>(won) / played : 0; }
};

/// Plays each order with `play` (true: won). Stops early once the wins exceed
/// limit × the orders to play (limit >= 1: never), as the generator only
/// needs to know the share is too high.
OrderShare MeasureOrders(int pins, int maxLength, const std::function<bool(const std::vector<int>&)>& play,
                         double limit = 1, int cap = kShareCap);

/// The share of a level record: basic files in basic mode with every length,
/// challenge files in challenge mode with at most their moves.
/// `number` is the level (or challenge) number it is staged as.
OrderShare MeasureRecord(const game::ReadData& record, bool challenge, int number, Workspace& workspace,
                         double limit = 1, int cap = kShareCap);

/// Orders of exactly `length` distinct pins 1..pins: all of them in
/// lexicographic order when there are at most cap, else cap distinct ones
/// drawn uniformly from a fixed stream, in that order.
std::vector<std::vector<int>> FixedLengthOrders(int pins, int length, int cap);

inline constexpr int kFullCap = 24;  // full-length orders played per level at most

struct FullShare {
  OrderShare share;
  int undecided = 0;  // orders after which balls lay still outside the basket, nothing pending
};

/// The chance that a random order of full length wins: every pin for a basic
/// file, its moves for a challenge file (in challenge mode), at the sweep's
/// first run. A basic order that ends undecided leaves a ball at rest outside
/// the basket with no pin left to pull. With a limit < 1 it stops (cut) once
/// more than limit x the orders to play have won, or one ended undecided.
FullShare MeasureFullLength(const game::ReadData& record, bool challenge, int number, Workspace& workspace,
                            int cap = kFullCap, double limit = 1);

}  // namespace levelgen
