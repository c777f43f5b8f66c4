/*
 * Keeps the current attempt's loss reason in one file-local variable, which holds its first value
 * until ClearLoss, and supplies the text for each reason.
 */
#include "game/play/LossReason.h"

namespace game {

namespace {
LossReason current = LossReason::None;
}  // namespace

void RecordLoss(LossReason reason) {
  if (current == LossReason::None) current = reason;
}

LossReason CurrentLoss() { return current; }

void ClearLoss() { current = LossReason::None; }

std::string_view LossReasonText(LossReason reason) {
  // With no default label, compilers can warn when a new reason lacks a text.
  switch (reason) {
    case LossReason::GreyBall: return "A grey ball reached the basket";
    case LossReason::BallOut: return "A ball fell out";
    case LossReason::Bomb: return "The bomb went off";
    case LossReason::NoMovesLeft: return "No moves left";
    case LossReason::None: break;
  }
  return {};
}

}  // namespace game
