#pragma once
// The game's one scene: camera, managers, level root, play-area markers,
// catcher, blockers and the UI canvas with the launch and home screens.
#include "engine/World.h"

namespace game::scene {

/// Registers every template (pieces, screens, popups) under its key.
void RegisterTemplates();
/// Builds the scene; every creation step runs once the whole scene exists.
void BuildMainScene(engine::World& world, bool openLaunchScreen = true);
/// The background colours the levels cycle through.
std::vector<engine::Color> BackgroundColors();

}  // namespace game::scene
