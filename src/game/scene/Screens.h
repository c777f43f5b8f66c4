#pragma once
// Registers the gameplay screen and the level-flow popups; builds the launch
// and home screens in the scene.
namespace engine {
class Node;
}

namespace game::scene {
void RegisterScreens();
/// The launch screen under parent (hidden until shown).
engine::Node* BuildLaunchScreen(engine::Node* parent);
/// The home screen under parent.
engine::Node* BuildHomeScreen(engine::Node* parent);
}  // namespace game::scene
