#pragma once
// Screens, popups and play modes; the values are fixed (stored and compared).
#include <string_view>

namespace game {

enum class Screens { LaunchScreen = 0, HomeScreen = 1, GameScreen = 2 };

enum class Popups {
  Null = 0,
  Setting = 1,
  Exit = 2,
  Shop = 3,
  ChallengeLevel = 4,
  LevelComplete = 5,
  LevelUnBox = 6,
  LevelFailed = 7,
  ChallengeComp = 8,
  MoreGames = 9,
  RateUs = 10,
  DailyReward = 11,
};
constexpr int kPopupCount = 12;

enum class CurrentModes { Basic = 0, Challenge = 1 };

std::string_view ScreenName(Screens s);
std::string_view PopupName(Popups p);
/// Popups by name ("LevelComplete"); Null for an unknown name.
Popups PopupFromName(std::string_view name);

}  // namespace game
