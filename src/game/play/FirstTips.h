#pragma once
// First-time tips: the first level with grey balls, a bomb or spikes, and the
// first challenge, each explain that piece once, on a card a tap dismisses.
// Chosen by what the level holds, not by its number, so any level set works.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Templates.h"
#include "game/level/LevelRecords.h"

namespace game {

enum class Tip { Challenge, GreyBalls, Bomb, Spikes };

struct TipText {
  Tip tip;
  const char* key;    // store key, int 1 once the tip has been dismissed
  const char* title;
  std::string body;
};

/// The tips this level's content calls for, in the order they are shown,
/// whether seen or not (`challenge`: the level is played as a challenge).
std::vector<Tip> TipsFor(const ReadData& level, bool challenge);
/// The card's words for a tip; a challenge's names its move budget.
TipText TextOf(Tip tip, const ReadData& level);
/// Whether the player has dismissed this tip before (read from the store).
bool TipSeen(Tip tip);
/// Whether the pieces a tip explains lie mostly in the lower half of the level
/// (the card then goes above them); false for the challenge tip.
bool PiecesLow(Tip tip, const ReadData& level);

/// On the gameplay screen: once the level is built, shows the unseen tips one
/// card at a time (`tipCard` template, a "TipCard" button with "Title" and
/// "Body" texts); a tap on the card stores the tip as seen and shows the next.
class FirstTips final : public engine::Component {
 public:
  engine::TemplateRef tipCard;
  /// Off in headless proofs of a level (sim, validation, the generator): they
  /// play the puzzle as a player who has seen every tip.
  static inline bool enabled = true;

  /// The tip on the card now showing, if any.
  const Tip* Showing() const { return card_.alive() ? &showing_ : nullptr; }

  void Start() override;
  void Update() override;
  /// Until this screen's tips are queued: Update watches for the level to be built.
  bool KeepsTicking() const override { return enabled && !queued_; }
  std::string_view TypeName() const override { return "FirstTips"; }

 private:
  void ShowNext();
  void Dismiss();

  int builtBefore_ = 0;
  bool queued_ = false;
  std::vector<Tip> queue_;
  Tip showing_ = Tip::Challenge;
  engine::Ref<engine::Node> card_;
};

}  // namespace game
