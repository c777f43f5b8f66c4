/*
 * Delays the display of a reward while a rewarded video covers the game, and makes a coin label
 * count to its new balance. The start of a count is read from the label's own text, and the tween
 * lives in a CoinCount on the label's node, where the next call finds it.
 */
#include "game/flow/RewardReveal.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/Node.h"
#include "engine/Routine.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsManager.h"
#include "game/flow/GameManager.h"

namespace game {

namespace {

bool RewardedCovering() {
  auto* ads = AdsManager::Inst();
  // Without an ads manager nothing counts as covering, so show runs at once.
  return ads && ads->RewardedAdOnScreen();
}

engine::Routine ShowWhenUncovered(std::function<void()> show) {
  engine::WaitUntil uncovered{[] { return !RewardedCovering(); }};
  co_await uncovered;
  show();
}

void Write(engine::Text* label, int value, float padding, float maxWidth) {
  label->text = std::to_string(value);
  if (auto* gm = GameManager::Inst()) gm->Set_Text(label, padding, maxWidth);
}

}  // namespace

void WhenRewardInView(engine::Component& owner, std::function<void()> show) {
  if (!RewardedCovering()) {
    show();
    return;
  }
  owner.StartCoroutine(ShowWhenUncovered(std::move(show)));
}

void CountCoinsTo(engine::Text* label, int to, float padding, float maxWidth) {
  if (!label) return;
  engine::Node* n = label->node();
  auto* count = n->GetComponent<CoinCount>();
  if (!count) count = n->AddComponent<CoinCount>();
  // Stopped even when the value is then written at once; a tween left running would overwrite it.
  count->tween.Kill();
  // Text that is not wholly a number resets from to the target: "120" counts from 120, while "12a"
  // or an empty label jumps straight to the end value.
  int from = to;
  const std::string& shown = label->text;
  if (auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), from);
      ec != std::errc() || end != shown.data() + shown.size())
    from = to;
  if (from == to) {
    Write(label, to, padding, maxWidth);
    return;
  }
  engine::Ref<engine::Text> ref(label);
  count->tween = engine::tween::Value(*n, static_cast<float>(from), static_cast<float>(to), kCoinCountSeconds,
                                      [ref, padding, maxWidth](float v) {
                                        if (auto* t = ref.get()) Write(t, static_cast<int>(std::lround(v)), padding, maxWidth);
                                      })
                     .SetEase(engine::Ease::OutQuad);
}

}  // namespace game
