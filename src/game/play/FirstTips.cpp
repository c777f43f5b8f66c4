/*
 * Shows a card for each feature of a level that the player has not yet been told about. Update
 * waits until this screen's level is built, then queues the unseen tips once. ShowNext puts up one
 * card at a time, and Dismiss stores the tip as seen before asking for the next. Wording, card
 * height and colour chips are all worked out from the loaded level record.
 */
#include "game/play/FirstTips.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/PrefManager.h"
#include "game/level/GridManager.h"
#include "game/level/LevelDataManager.h"
#include "game/play/BallColours.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace game {

namespace {

constexpr float kHighCardY = 380;
// With colour symbols on, the card grows to hold their row; chips this far apart.
constexpr float kMarksRowHeight = 120;
constexpr float kChipPitch = 130;

// Shows the chips of the colours the level's balls carry, centred in their row.
void ShowMarks(engine::Node* panel, const ReadData& level) {
  engine::Node* row = panel->FindChild("Marks");
  if (!row) return;
  std::vector<engine::Node*> shown;
  for (const BallColour& b : kBallColours) {
    engine::Node* chip = row->FindChild(std::string("Mark_") + b.name);
    if (!chip) continue;
    // A colour outside the table gives None, which no table entry carries, so it lights no chip.
    // Balls that are not Enabled count as well.
    bool used = std::any_of(level.Balls.begin(), level.Balls.end(), [&](const BallData& ball) {
      return MarkOf({ball.Color.r, ball.Color.g, ball.Color.b, 1}) == b.mark;
    });
    chip->SetActive(used);
    if (used) shown.push_back(chip);
  }
  if (shown.empty()) return;
  row->SetActive(true);
  // Centres the row on x = 0: three chips stand at -130, 0 and 130, two at -65 and 65. The empty
  // case has returned already; there the unsigned size() - 1 would wrap round.
  const float first = -0.5f * kChipPitch * static_cast<float>(shown.size() - 1);
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (auto* rt = shown[i]->GetComponent<engine::RectTransform>())
      rt->anchoredPosition.x = first + kChipPitch * static_cast<float>(i);
  // The card grows downwards: its top, title and words stay where they were.
  if (auto* rt = panel->GetComponent<engine::RectTransform>()) {
    rt->sizeDelta.y += kMarksRowHeight;
    rt->anchoredPosition.y -= kMarksRowHeight / 2;
  }
  // Body moves with the panel, so it is raised by the 60 units the panel was lowered. These are
  // relative changes: a second call on the same card would shift everything again.
  if (engine::Node* body = panel->FindChild("Body"))
    if (auto* rt = body->GetComponent<engine::RectTransform>()) rt->anchoredPosition.y += kMarksRowHeight / 2;
}

const char* KeyOf(Tip tip) {
  switch (tip) {
    case Tip::Challenge: return keys::TipChallengeSeen;
    case Tip::GreyBalls: return keys::TipGreyBallsSeen;
    case Tip::Bomb: return keys::TipBombSeen;
    case Tip::Spikes: return keys::TipSpikesSeen;
  }
  return keys::TipChallengeSeen;
}

}  // namespace

// The order here is the order in which the cards appear. Each tip is added at most once, however
// many such pieces the level has.
std::vector<Tip> TipsFor(const ReadData& level, bool challenge) {
  std::vector<Tip> out;
  // The move budget comes first: it changes how the whole level is read.
  if (challenge) out.push_back(Tip::Challenge);
  for (const auto& b : level.Balls)
    if (!b.Enabled) {
      out.push_back(Tip::GreyBalls);
      break;
    }
  if (!level.Bombs.empty()) out.push_back(Tip::Bomb);
  if (!level.Spikes.empty()) out.push_back(Tip::Spikes);
  return out;
}

TipText TextOf(Tip tip, const ReadData& level) {
  switch (tip) {
    case Tip::Challenge: {
      const int moves = level.ChallengeOption.Value;
      std::string body = "You have ";
      body += std::to_string(moves);
      body += moves == 1 ? " move." : " moves.";
      body += " When they are used up, every ball must already be on its way into the basket.";
      return {tip, KeyOf(tip), "CHALLENGE", body};
    }
    case Tip::GreyBalls:
      return {tip, KeyOf(tip), "GREY BALLS",
              "A grey ball hides a colour of its own and shows it the first time it touches a coloured ball. A grey ball in the basket loses the level."};
    case Tip::Bomb:
      return {tip, KeyOf(tip), "BOMBS",
              "A ball that touches a bomb sets it off and is blown away. Get the bomb out of the level first."};
    case Tip::Spikes:
      return {tip, KeyOf(tip), "SPIKES",
              "Spikes set off a bomb that lands on them and break a big ball into small pieces. Keep big balls away."};
  }
  return {tip, KeyOf(tip), "", ""};
}

// True when the mean height of the tip's pieces is below the middle of the border. With a border
// from y = 0 to 10, bombs at 2 and 4 average 3, which is under 5, so true; an average of exactly 5
// gives false.
bool PiecesLow(Tip tip, const ReadData& level) {
  float minY = 1e30f, maxY = -1e30f;
  for (const auto& line : level.Border)
    for (const auto& p : line.Points) {
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  // The limits start out crossed and stay so when the border has no points; there is then no
  // middle to compare with.
  if (minY > maxY) return false;
  float sum = 0;
  int n = 0;
  auto take = [&](float y) {
    sum += y;
    ++n;
  };
  switch (tip) {
    case Tip::GreyBalls:
      for (const auto& b : level.Balls)
        if (!b.Enabled) take(b.Position.y);
      break;
    case Tip::Bomb:
      for (const auto& b : level.Bombs) take(b.Position.y);
      break;
    case Tip::Spikes:
      for (const auto& s : level.Spikes) take(s.Position.y);
      break;
    case Tip::Challenge: break;
  }
  // Testing n first avoids dividing by zero, and makes the challenge tip, which has no pieces,
  // come out false.
  return n > 0 && sum / static_cast<float>(n) < (minY + maxY) / 2;
}

bool TipSeen(Tip tip) { return platform::ReadInt(*platform::Get().store, KeyOf(tip), 0) == 1; }

// levelReady may still be true from an earlier level, so the build count is noted here and Update
// waits for it to change.
void FirstTips::Start() {
  if (auto* grid = GridManager::Inst()) builtBefore_ = grid->levelsBuilt;
}

void FirstTips::Update() {
  if (!enabled || queued_) return;
  // Wait for this screen's own construction: the record is the level's then.
  auto* grid = GridManager::Inst();
  if (!grid || !grid->levelReady || grid->levelsBuilt == builtBefore_) return;
  // Set even when no tip turns out to be unseen, so the level is examined only once. While the
  // component is disabled it stays unset, and the tips can still come later.
  queued_ = true;
  for (Tip t : TipsFor(LevelDataManager::levelData, GameManager::CurrentMode == CurrentModes::Challenge))
    if (!TipSeen(t)) queue_.push_back(t);
  ShowNext();
}

void FirstTips::ShowNext() {
  if (queue_.empty()) return;
  showing_ = queue_.front();
  queue_.erase(queue_.begin());
  engine::Node* card = engine::Instantiate(tipCard, node());
  if (!card) {
    platform::LogWarning("TIPS", "no tip card template; the tip is skipped");
    return;
  }
  card_ = card;
  const TipText words = TextOf(showing_, LevelDataManager::levelData);
  if (engine::Node* panel = card->FindChild("Panel")) {
    for (const char* name : {"Title", "Body"})
      if (engine::Node* n = panel->FindChild(name))
        if (auto* text = n->GetComponent<engine::Text>()) text->text = name[0] == 'T' ? words.title : words.body;
    // The card leaves the pieces it explains in sight: below the middle, or
    // under the title when they lie low. Canvas units from the screen's centre.
    if (PiecesLow(showing_, LevelDataManager::levelData))
      if (auto* rt = panel->GetComponent<engine::RectTransform>()) rt->anchoredPosition.y = kHighCardY;
    // Must follow the height set above: ShowMarks lowers the panel relative to where it stands, so
    // a high card goes from 380 to 320. The other way round, the assignment would wipe out that
    // shift.
    if (PrefManager::IsColorMarksOn()) ShowMarks(panel, LevelDataManager::levelData);
  }
  engine::Ref<FirstTips> self(this);
  // The listener holds a reference it checks, not a bare pointer, so a press after this component
  // is gone does nothing.
  if (auto* b = card->GetComponent<engine::Button>())
    b->AddListener([self] {
      if (auto* s = self.get()) s->Dismiss();
    });
}

// A tip counts as seen only here, so one whose card was never dismissed is shown again another
// time. A second press finds card_ empty and returns, so it cannot skip the next tip.
void FirstTips::Dismiss() {
  engine::Node* card = card_.get();
  if (!card) return;
  platform::Get().store->SetInt(KeyOf(showing_), 1);
  world()->Destroy(card);
  // Cleared before ShowNext, which stores the next card in card_; clearing afterwards would lose
  // it. The seen mark is likewise written first, because ShowNext overwrites showing_.
  card_ = {};
  ShowNext();
}

}  // namespace game
