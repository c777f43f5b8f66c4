#pragma once
// What a player does, done through the real pointer path: taps on pins and
// presses on buttons go through the input queue and the pickers, so anything
// covering them (a blocker, a popup) stops them as it would stop a finger.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Node;
class World;
}  // namespace engine

namespace game {

/// A screen point (pixels, origin bottom-left) where a tap reaches pin `id`, or
/// nullopt when the pin is gone, already sliding out, or covered everywhere.
std::optional<engine::Vec2> PinTapPoint(engine::World& world, int id);
/// The button's centre when a finger there would press it (shown, interactable, not covered).
std::optional<engine::Vec2> ButtonPressPoint(engine::World& world, engine::Node* button);
/// Queues a tap on a point of pin `id` that nothing covers; false when the pin
/// is gone, already sliding out, or covered everywhere.
bool TapPin(engine::World& world, int id);
/// The current level's hint steps: the pins they name, ascending.
std::vector<int> SolutionPulls();
/// Whether a finger on the button's centre would press it: shown, interactable, not covered.
bool CanPress(engine::World& world, engine::Node* button);
/// Queues a press and release on the button's centre if the button is what a
/// finger would touch there; false when it is hidden, covered or not interactable.
bool PressButton(engine::World& world, engine::Node* button);
/// The first node named `name` that is active in the hierarchy, searching the UI
/// from the top-most layer down (popups before screens); nullptr when none.
engine::Node* FindShown(engine::World& world, std::string_view name);

}  // namespace game
