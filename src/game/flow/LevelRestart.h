#pragma once
// The step the level-end popups share to go on: the gameplay screen is
// replaced by a fresh one, which builds the level the progress now names.
#include "engine/Component.h"

namespace game {

enum class CloseAfter { SameFrame, NextFrame };

/// Destroys the gameplay screen, waits for the end of the frame so that it is
/// gone, makes a fresh one and then closes `popup` (at once, or at the end of
/// one more frame). Run it on the popup.
engine::Routine ReplaceLevelThenClose(engine::Component& popup, CloseAfter close);

}  // namespace game
