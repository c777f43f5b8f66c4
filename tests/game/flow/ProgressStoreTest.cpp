/*
 * Checks how progress and settings are saved, by comparing the typed accessors with the raw values
 * in the fixture's store. Defaults are read with nothing stored. For the encodings a setter writes
 * and the store is read directly; for odd values the store is filled directly and a getter reads
 * it. Boot is called only where starting or quitting the app is itself under test, since a start
 * writes to the store.
 */
#include "GameTestSupport.h"
#include "game/audio/SoundManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/PrefManager.h"

using namespace game;

namespace {

class ProgressStoreTest : public gametest::ServicesFixture {};

TEST_F(ProgressStoreTest, FreshInstallDefaults) {
  EXPECT_EQ(GeneralDataManager::MyCoin(), 100);
  EXPECT_EQ(GeneralDataManager::LevelNumber(), 1);
  EXPECT_EQ(GeneralDataManager::BonusLevel(), 0);
  EXPECT_EQ(GeneralDataManager::LevelMultiplayer(), 0);
  // Without a Boot this is the getter's own default; the first start replaces it with today's day.
  EXPECT_EQ(GeneralDataManager::RewardClaim(), 1);
  EXPECT_FALSE(GeneralDataManager::UserGiveRating());
  EXPECT_TRUE(SoundManager::IsSoundOn());
  EXPECT_TRUE(SoundManager::IsMusicOn());
  EXPECT_TRUE(SoundManager::IsVibrationOn());
  EXPECT_FALSE(store->HasKey(keys::LastRateShowDate));
}

TEST_F(ProgressStoreTest, FirstStartWritesTodaysDayOfTheYearOnce) {
  Boot();
  EXPECT_EQ(GeneralDataManager::RewardClaim(), platform::DayOfYear(clock.Now()));
  // 31 days of January, 28 of February and 10 of March make 69.
  EXPECT_EQ(GeneralDataManager::RewardClaim(), 69);  // 10 March 2026
  // A later start keeps what is stored.
  GeneralDataManager::SetRewardClaim(5);
  // The stored 5 differs from today's 69, so a second write at start-up would show here.
  Boot();
  EXPECT_EQ(GeneralDataManager::RewardClaim(), 5);
}

TEST_F(ProgressStoreTest, EncodingsAsStored) {
  GeneralDataManager::SetMyCoin(-40);  // no clamping
  EXPECT_EQ(store->Get(keys::MyCoin).integer, -40);
  EXPECT_EQ(GeneralDataManager::MyCoin(), -40);
  GeneralDataManager::SetUserGiveRating(true);
  // This flag is kept as text, while the sound switches are kept as the integers 0 and 1. Changing
  // either form would misread progress already saved.
  EXPECT_EQ(store->Get(keys::UserGiveRating).text, "True");
  GeneralDataManager::SetUserGiveRating(false);
  EXPECT_EQ(store->Get(keys::UserGiveRating).text, "False");
  SoundManager::SetIsSoundOn(false);
  EXPECT_EQ(store->Get(keys::IsSoundOn).integer, 0);
}

TEST_F(ProgressStoreTest, OnlyExactValuesReadAsOn) {
  struct Case {
    const char* stored;
    bool rating;
  };
  for (Case c : {Case{"True", true}, Case{"true", false}, Case{"TRUE", false}, Case{"1", false}, Case{"", false}}) {
    store->SetString(keys::UserGiveRating, c.stored);
    EXPECT_EQ(GeneralDataManager::UserGiveRating(), c.rating) << c.stored;
  }
  // An unset switch reads as on, but a stored integer other than 1 reads as off and does not fall
  // back to that default.
  for (int v : {0, 2, -1}) {
    store->SetInt(keys::IsVibrationOn, v);
    EXPECT_FALSE(SoundManager::IsVibrationOn()) << v;
  }
  store->SetInt(keys::IsVibrationOn, 1);
  EXPECT_TRUE(SoundManager::IsVibrationOn());
}

TEST_F(ProgressStoreTest, WrongKindReadsTheDefaultAndIsLoggedOnce) {
  store->SetString(keys::MyCoin, "lots");
  EXPECT_EQ(GeneralDataManager::MyCoin(), 100);
  // The second read has to give the default again without adding another log line, which the count
  // below checks.
  EXPECT_EQ(GeneralDataManager::MyCoin(), 100);
  long count = std::count_if(logs.begin(), logs.end(), [](const std::string& l) { return l.find("MyCoin") != std::string::npos; });
  EXPECT_EQ(count, 1);
}

TEST_F(ProgressStoreTest, PrefManagerPassesThrough) {
  PrefManager::SetString(keys::SavedMoreGamesAdData, "{\"games\":[]}");
  EXPECT_EQ(PrefManager::GetString(keys::SavedMoreGamesAdData, ""), "{\"games\":[]}");
  EXPECT_EQ(PrefManager::GetString("Missing", "def"), "def");
  EXPECT_EQ(PrefManager::GetInt("Missing", 7), 7);
  EXPECT_TRUE(PrefManager::GetBool("Missing", true));
  PrefManager::SetBool("Flag", false);
  // The default passed is the opposite of the stored value, so false can only come from the store.
  EXPECT_FALSE(PrefManager::GetBool("Flag", true));
  EXPECT_TRUE(PrefManager::HasKey("Flag"));
  PrefManager::Clear();
  EXPECT_FALSE(PrefManager::HasKey("Flag"));
}

TEST_F(ProgressStoreTest, QuittingRaisesTheFlag) {
  Boot();
  // Checked before Quit, so that the true below can only come from quitting.
  EXPECT_FALSE(GeneralDataManager::IsQuiting);
  world().Quit();
  EXPECT_TRUE(GeneralDataManager::IsQuiting);
}

}  // namespace
