#pragma once
// The coin economy of a finished level: its reward, the cheers, the faces.
#include <array>
#include <string>

namespace engine {
class Text;
}

namespace game {

/// Coins for winning basic level `level`: a fresh draw each call
/// (120-160 up to 20, 150-200 up to 60, 180-300 after; steps of 10).
int LevelReward(int level);
/// The five cheers a won level's popup picks from, in their fixed order.
const std::array<std::string, 5>& CheerTitles();
/// A cheer drawn uniformly.
const std::string& RandomCheer();
/// "Level  " and the number (two spaces, as the popups write it).
std::string LevelCaption(int level);
/// "+" and the amount, as reward labels show it.
std::string RewardText(int coins);
/// Writes the balance into a popup's coin label and fits its pill (padding 115, at most 310 wide).
void ShowPopupBalance(engine::Text* label);
/// Advances LevelNumber past the level just won, with the 400-level replay cycle.
void AdvanceLevelNumber();

}  // namespace game
