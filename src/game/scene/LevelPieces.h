#pragma once
// Registers the level-piece and effect templates.
namespace game::scene {
void RegisterLevelPieces();
}
