#pragma once
// Why the current level was lost, recorded where the loss is decided (finish
// line, out-of-bounds catcher, bomb blast, a challenge's rest check) and shown
// by the level-failed popup. The first decision of a level stands: a bomb that
// throws a ball out was lost to the bomb, whichever outcome call runs first.
#include <string_view>

namespace game {

enum class LossReason { None, GreyBall, BallOut, Bomb, NoMovesLeft };

/// Records why the level is lost, unless a reason is already recorded for it.
void RecordLoss(LossReason reason);
/// The reason recorded for the current level (None while it is undecided).
LossReason CurrentLoss();
/// Forgets the reason: a new level attempt starts (the gameplay screen is made).
void ClearLoss();
/// The popup's one line for a reason; empty for None.
std::string_view LossReasonText(LossReason reason);

}  // namespace game
