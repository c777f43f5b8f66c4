// The counters' ceilings: grants stop at the coin ceiling, LevelNumber keeps
// to its cycle at its own, and the ranges `drovix prefs set` enforces.
#include "FlowTestSupport.h"
#include "game/flow/KeyRanges.h"
#include "game/flow/LevelCompletePopUp.h"
#include "game/flow/LevelReward.h"

using namespace game;

namespace {

class CounterCeilingTest : public gametest::ServicesFixture {};

TEST_F(CounterCeilingTest, CoinGrantsAndSpendsStopAtTheCeiling) {
  struct Case {
    std::int32_t stored, delta, after;
  };
  const Case cases[] = {
      {100, 120, 220},
      {250, -200, 50},
      {-40, 10, -30},                                   // a balance below zero is kept as it is
      {2'147'483'600, 150, keys::kMaxCoins},            // would wrap to a negative balance
      {keys::kMaxCoins, 120, keys::kMaxCoins},
      {keys::kMaxCoins - 50, 120, keys::kMaxCoins},
      {std::numeric_limits<std::int32_t>::min(), -200, std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) {
    GeneralDataManager::SetMyCoin(c.stored);
    GeneralDataManager::AddMyCoin(c.delta);
    EXPECT_EQ(GeneralDataManager::MyCoin(), c.after) << c.stored << " + " << c.delta;
  }
}

// n = LevelNumber - 400 x LevelMultiplayer is the file played; at the ceiling
// the count steps back a cycle and the next file is still the next one.
TEST_F(CounterCeilingTest, LevelNumberKeepsToItsCycleAtTheCeiling) {
  struct Case {
    std::int32_t level, cycles, levelAfter, cyclesAfter;
  };
  constexpr std::int32_t top = keys::kMaxLevelNumber, topCycles = keys::kMaxLevelMultiplayer;
  const Case cases[] = {
      {1, 0, 2, 0},
      {499, 0, 500, 1},
      {899, 1, 900, 2},
      {top - 1, topCycles, top, topCycles},
      {top, topCycles, top - 399, topCycles - 1},  // file 399 -> file 400, as below the ceiling
      {top, 0, top, 0},                            // no cycle to step back: it stays
      {std::numeric_limits<std::int32_t>::max(), 0, top, 0},
  };
  for (const Case& c : cases) {
    GeneralDataManager::SetLevelNumber(c.level);
    GeneralDataManager::SetLevelMultiplayer(c.cycles);
    AdvanceLevelNumber();
    EXPECT_EQ(GeneralDataManager::LevelNumber(), c.levelAfter) << c.level << "/" << c.cycles;
    EXPECT_EQ(GeneralDataManager::LevelMultiplayer(), c.cyclesAfter) << c.level << "/" << c.cycles;
    if (c.level == top && c.cycles == topCycles) {
      EXPECT_EQ(c.levelAfter - 400 * c.cyclesAfter, c.level - 400 * c.cycles + 1) << "the next file";
    }
  }
}

TEST_F(CounterCeilingTest, RangesOfTheIntegerKeys) {
  struct Case {
    const char* key;
    std::int32_t min, max;
  };
  const Case cases[] = {
      {keys::MyCoin, 0, keys::kMaxCoins},
      {keys::LevelNumber, 1, keys::kMaxLevelNumber},
      {keys::LevelMultiplayer, 0, keys::kMaxLevelMultiplayer},
      {keys::BonusLevel, 0, keys::kMaxBonusLevel},
      {keys::RewardClaim, 1, 366},
      {keys::IsSoundOn, 0, 1},
      {keys::TipBombSeen, 0, 1},
      {keys::SplashInterstitialShowCount, 1, 2},
  };
  for (const Case& c : cases) {
    const auto r = keys::RangeOf(c.key);
    ASSERT_TRUE(r) << c.key;
    EXPECT_EQ(r->min, c.min) << c.key;
    EXPECT_EQ(r->max, c.max) << c.key;
  }
  EXPECT_FALSE(keys::RangeOf(keys::UserGiveRating)) << "a text key";
  EXPECT_FALSE(keys::RangeOf("NotAKeyOfTheGame"));
  // The top level still plays a file of the cycle.
  EXPECT_GE(keys::kMaxLevelNumber - 400 * keys::kMaxLevelMultiplayer, 100);
  EXPECT_LE(keys::kMaxLevelNumber - 400 * keys::kMaxLevelMultiplayer, 499);
}

class CeilingFlowTest : public gametest::FlowFixture {};

// The level-complete popup pays a balance near the top of 32 bits: the sum
// stops at the ceiling instead of wrapping to a negative balance.
TEST_F(CeilingFlowTest, ALevelWonNearTheTopOfThirtyTwoBitsPaysUpToTheCeiling) {
  GeneralDataManager::SetMyCoin(2'147'483'600);
  OpenLevel(1);
  ASSERT_TRUE(PlayToOutcome());
  ASSERT_EQ(GameManager::ActivePopup, Popups::LevelComplete);
  Frames(2);
  EXPECT_EQ(Coins(), keys::kMaxCoins);
  EXPECT_EQ(LevelCompletePopUp::Inst()->coinAmount->text, std::to_string(keys::kMaxCoins));
}

}  // namespace
