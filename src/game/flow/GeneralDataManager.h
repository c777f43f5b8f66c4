#pragma once
// The player's progress over the persistent store: every property reads the
// store on each access and writes it at once on each assignment.
#include <cstdint>
#include <string>

#include "game/flow/SingletonComponent.h"

namespace game {

/// Every key the game stores, with its encoding and the value an absent key reads as.
namespace keys {
inline constexpr const char* MyCoin = "MyCoin";                     // int, 100
inline constexpr const char* LevelNumber = "LevelNumber";           // int, 1
inline constexpr const char* LevelMultiplayer = "LevelMultiplayer"; // int, 0
inline constexpr const char* BonusLevel = "BonusLevel";             // int, 0
inline constexpr const char* RewardClaim = "RewardClaim";           // int, 1 (written on first start)
inline constexpr const char* UserGiveRating = "UserGiveRating";     // text "True"/"False", false
inline constexpr const char* LastRateShowDate = "LastRateShowDate"; // text "yyyy-MM-dd HH:mm:ss", absent
inline constexpr const char* IsMusicOn = "IsMusicOn";               // int 1/0, 1
inline constexpr const char* IsSoundOn = "IsSoundOn";               // int 1/0, 1
inline constexpr const char* IsVibrationOn = "IsVibrationOn";       // int 1/0, 1
inline constexpr const char* SplashInterstitialShowCount = "SplashInterstitialShowCount";  // int, 1
inline constexpr const char* SavedMoreGamesAdData = "SavedMoreGamesAdData";  // text, ""
inline constexpr const char* MoreGameOpenDate = "MoreGameOpenDate";          // text "dd/MM/yyyy", absent
// First-time tips (play/FirstTips.h): 1 once the player has dismissed the tip.
inline constexpr const char* TipGreyBallsSeen = "TipGreyBallsSeen";  // int 1/0, 0
inline constexpr const char* TipBombSeen = "TipBombSeen";            // int 1/0, 0
inline constexpr const char* TipSpikesSeen = "TipSpikesSeen";        // int 1/0, 0
inline constexpr const char* TipChallengeSeen = "TipChallengeSeen";  // int 1/0, 0
// Colour-blind play: a symbol on every coloured ball (PrefManager::IsColorMarksOn).
inline constexpr const char* IsColorMarksOn = "IsColorMarksOn";  // int 1/0, 0

enum class Encoding { Integer, Text };
struct KeyInfo {
  const char* key;
  Encoding encoding;
  const char* absentReadsAs;
};
/// The table above, for tools that list and edit the store.
const KeyInfo* All(std::size_t* count);
const KeyInfo* Find(std::string_view key);
}  // namespace keys

class GeneralDataManager final : public SingletonComponent<GeneralDataManager> {
 public:
  static std::int32_t MyCoin();
  static void SetMyCoin(std::int32_t v);
  /// Adds a grant (or, negative, a spend) to MyCoin, stopping at keys::kMaxCoins.
  static void AddMyCoin(std::int32_t delta);
  static std::int32_t LevelNumber();
  static void SetLevelNumber(std::int32_t v);
  static std::int32_t BonusLevel();
  static void SetBonusLevel(std::int32_t v);
  static std::int32_t LevelMultiplayer();
  static void SetLevelMultiplayer(std::int32_t v);
  static std::int32_t RewardClaim();
  static void SetRewardClaim(std::int32_t v);
  static bool UserGiveRating();
  static void SetUserGiveRating(bool v);

  /// The store pages (settings "androidLink" and "iosLink").
  static std::string androidLink();
  static std::string iosLink();

  /// Set when the app is quitting; never cleared.
  static inline bool IsQuiting = false;

  // Own creation step: writes today's day of the year on a fresh install.
  void Awake() override;
  void OnApplicationQuit() override { IsQuiting = true; }
  std::string_view TypeName() const override { return "GeneralDataManager"; }
};

/// Switches stored as integers read as on exactly when the value is 1.
bool ReadSwitch(const char* key);
void WriteSwitch(const char* key, bool on);

}  // namespace game
