#pragma once
// The more-games popup template and its row template.
namespace game::scene {
/// Key of the row template (copies of row 0).
inline constexpr const char* kMoreGamesRow = "Popups/MoreGames/Row";
/// Registers "Popups/MoreGames" and its row.
void RegisterMoreGamesPopup();
}  // namespace game::scene
