#pragma once
// How a paid reward is shown: coins are stored the moment they are earned (so
// nothing is lost if the app dies), but the counter and the coin shower wait
// until the player can see them, and the counter counts up instead of jumping.
#include <functional>

#include "engine/Component.h"
#include "engine/Tween.h"

namespace engine {
class Text;
}

namespace game {

/// Runs `show` once no rewarded video covers the game: at once when none does,
/// else on the first frame after its close. The wait is a routine of `owner`
/// and ends quietly with it.
void WhenRewardInView(engine::Component& owner, std::function<void()> show);

/// Counts a coin label from the number it shows to `to` (0.6 s), fitting its
/// pill each step with Set_Text; the tween is owned by the label's node, and a
/// new count replaces one still running.
void CountCoinsTo(engine::Text* label, int to, float padding = 115, float maxWidth = 310);

/// How long a coin label takes to count to its new value, seconds.
constexpr float kCoinCountSeconds = 0.6f;

/// The running count on a coin label (added to the label's node by CountCoinsTo).
class CoinCount final : public engine::Component {
 public:
  engine::Tween tween;
  std::string_view TypeName() const override { return "CoinCount"; }
};

}  // namespace game
