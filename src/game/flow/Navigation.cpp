/*
 * Turns screens and popups into names and popup names back into values.
 */
#include "game/flow/Navigation.h"

#include <array>

namespace game {

namespace {
// The position is the enum value, so the order must follow Popups: index 5 is "LevelComplete".
constexpr std::array<std::string_view, kPopupCount> kPopupNames{
    "Null",          "Setting",     "Exit",          "Shop",      "ChallengeLevel", "LevelComplete",
    "LevelUnBox",    "LevelFailed", "ChallengeComp", "MoreGames", "RateUs",         "DailyReward"};
}

std::string_view ScreenName(Screens s) {
  switch (s) {
    case Screens::LaunchScreen: return "LaunchScreen";
    case Screens::HomeScreen: return "HomeScreen";
    case Screens::GameScreen: return "GameScreen";
  }
  return "?";
}

std::string_view PopupName(Popups p) {
  // A negative value becomes a huge unsigned index, so the one bound check catches it as well.
  auto i = static_cast<std::size_t>(p);
  return i < kPopupNames.size() ? kPopupNames[i] : "?";
}

Popups PopupFromName(std::string_view name) {
  for (std::size_t i = 0; i < kPopupNames.size(); ++i)
    if (kPopupNames[i] == name) return static_cast<Popups>(i);
  return Popups::Null;
}

}  // namespace game
