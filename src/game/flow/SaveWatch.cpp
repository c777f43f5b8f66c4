/*
 * Polls the store's count of failed writes each frame and shows a toast when it has grown since
 * the last one.
 */
#include "game/flow/SaveWatch.h"

#include "engine/World.h"
#include "game/flow/GameManager.h"
#include "platform/Services.h"

namespace game {

namespace {
std::uint64_t FailedWrites() {
  auto* store = platform::Get().store;
  return store ? store->FailedWrites() : 0;
}
}  // namespace

void SaveWatch::Update() {
  const std::uint64_t failed = FailedWrites();
  if (failed <= seen_) return;
  const double now = world()->time().time;
  if (lastToastAt_ >= 0 && now - lastToastAt_ < kRepeatSeconds) return;
  auto* gm = GameManager::Inst();
  if (!gm) return;
  // Marked as seen only when a toast is due, so failures during the pause are announced
  // afterwards.
  seen_ = failed;
  lastToastAt_ = now;
  gm->Make_Toast(kToast);
}

}  // namespace game
