#include "game/scene/Autoplay.h"

#include <algorithm>

#include "engine/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/GridManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/scene/PlayerInput.h"

namespace game {

namespace {

class Player {
 public:
  Player(engine::World& w, const AutoplayOptions& o,
         const std::function<void(const AutoplayLevel&, const AutoplayResult&)>& onLevel)
      : w_(w), o_(o), onLevel_(onLevel) {}

  AutoplayResult Run() {
    Begin();
    do {
      w_.Tick(engine::kHeadlessFrameTime);
    } while (Step());
    return result_;
  }

  void Begin() { lastProgress_ = w_.time().time; }

  // After a frame: what the player does now. False once done or stuck.
  bool Step() {
    Act();
    NoteSlow();
    bool more = !done_;
    if (w_.time().time - lastProgress_ > o_.stuckSeconds) {
      result_.stuck = Waiting();
      more = false;
    } else if (w_.quitRequested()) {
      result_.stuck = "the app quit";
      more = false;
    }
    result_.ok = done_;
    result_.simSeconds = w_.time().time;
    return more;
  }

  const AutoplayResult& result() const { return result_; }

 private:
  double Now() const { return w_.time().time; }
  void Progress() { lastProgress_ = Now(); }

  // Slow is not stuck: while an advert is up or its loader waits, the game is
  // busy with the network, and the wait does not count, up to a bound (an
  // advert that never lets the player go is the game stuck).
  void NoteSlow() {
    engine::Node* loader = GameManager::Inst() ? GameManager::Inst()->adLoader.get() : nullptr;
    bool busy = Shown("AdFullScreen") || (loader && loader->activeInHierarchy());
    if (!busy) {
      slowSince_ = -1;
      return;
    }
    if (slowSince_ < 0) slowSince_ = Now();
    if (Now() - slowSince_ < kLongestAdvertWait) Progress();
  }
  static constexpr double kLongestAdvertWait = 120;
  bool Press(const char* name) { return PressButton(w_, FindShown(w_, name)); }
  bool Shown(const char* name) { return FindShown(w_, name) != nullptr; }

  // Once per popup object: which reward offers were taken, when it opened.
  void NotePopup() {
    engine::Node* popup = GameManager::ActivePopUpObj.get();
    if (popup == popup_.get() && popup) return;
    popup_ = popup;
    offerTaken_ = false;
    offerAt_ = 0;
    coinsAtOffer_ = 0;
    recorded_ = false;
  }

  // Takes the popup's reward offer once (with --watch-ads); true while it waits for the reward.
  bool TakeOffer(const char* button) {
    if (!o_.watchAds) return false;
    if (!offerTaken_) {
      if (!Shown(button)) return false;
      if (!Press(button)) return true;  // shown but not yet pressable (the blocker is up)
      offerTaken_ = true;
      offerAt_ = Now();
      coinsAtOffer_ = GeneralDataManager::MyCoin();
      return true;
    }
    // Wait for the coins while the advert loads and plays (or give up on one that never pays).
    if (GeneralDataManager::MyCoin() != coinsAtOffer_) return false;
    if (Shown("AdFullScreen")) offerAt_ = Now();
    return Now() - offerAt_ < 3.0;
  }

  void Record(const char* outcome) {
    if (recorded_) return;
    recorded_ = true;
    bool challenge = GameManager::CurrentMode == CurrentModes::Challenge;
    pending_ = {challenge ? playedBonus_ : playedLevel_, challenge ? "challenge" : "basic", outcome, 0};
    Progress();
  }

  // The player leaves the level's popup: the level is over for good.
  void Leave() {
    left_ = popup_;
    pending_.coins = GeneralDataManager::MyCoin();
    if (pending_.outcome == "won")
      ++(pending_.mode == "basic" ? result_.basicWon : result_.challengesWon);
    else
      ++result_.losses;
    result_.levels.push_back(pending_);
    if (onLevel_) onLevel_(pending_, result_);
    if (pending_.mode == "basic" && pending_.outcome == "won" && result_.basicWon >= o_.levels) done_ = true;
  }

  void Act() {
    NoteLevelScreen();
    // An advert on screen takes all input; close it once it lets us.
    if (Press("AdCloseBtn")) return;
    NotePopup();
    switch (GameManager::ActivePopup) {
      case Popups::DailyReward:
        if (Press("ClaimBtn")) return;
        if (Shown("ClaimBtn")) return;
        if (TakeOffer("DoubleRewardBtn")) return;
        Press("CloseBtn");
        return;
      case Popups::LevelComplete:
      case Popups::ChallengeComp:
        Record("won");
        if (TakeOffer("DoubleRewardBtn")) return;
        Finish("NextBtn");
        return;
      case Popups::LevelUnBox:
        Record("won");
        if (TakeOffer("UnboxBtn")) return;
        Finish("NextBtn");
        return;
      case Popups::LevelFailed:
        Record("lost");
        if (TakeOffer("FreeRewardBtn")) return;
        Finish("RetryBtn");
        return;
      case Popups::ChallengeLevel: return;  // it starts the challenge by itself
      case Popups::Null: break;
      default:
        // Anything else that opens on its own (the rate popup) is closed.
        if (!Press("CloseBtn") && !Press("NoBtn")) w_.input().PressBack();
        return;
    }
    switch (GameManager::ActiveScreen) {
      case Screens::LaunchScreen: return;
      case Screens::HomeScreen:
        // The first time home shows, wait for the daily reward, which opens 1 s later when due.
        if (homeShownAt_ < 0) homeShownAt_ = Now();
        if (Now() - homeShownAt_ < 1.5) return;
        if (Press("PlayBtn")) Progress();
        return;
      case Screens::GameScreen: Play(); return;
    }
  }

  // Presses the button that leaves the popup once it can be pressed; again a
  // second later if the popup is still there (an advert that failed to show
  // leaves it, as it would leave a player pressing again).
  void Finish(const char* button) {
    if (!recorded_) return;
    if (left_.get() && left_.get() == popup_.get()) {
      // Pressed already and still here: press again a second later.
      if (Now() - pressedAt_ < 1.0) return;
      if (Press(button)) pressedAt_ = Now();
      return;
    }
    // Whether this is the last level is known only before it is counted.
    bool last = pending_.mode == "basic" && pending_.outcome == "won" && result_.basicWon + 1 >= o_.levels;
    if (last) {
      // The last level: its popup has paid; the player stops here.
      if (CanPress(w_, FindShown(w_, button))) Leave();
      return;
    }
    if (!Press(button)) return;
    pressedAt_ = Now();
    Leave();
  }

  // A new level screen is noted the frame it appears, even under a popup (the
  // challenge announcement stays over the level it starts): its construction
  // may end before the popup goes.
  void NoteLevelScreen() {
    auto* grid = GridManager::Inst();
    engine::Node* screen = GameManager::ActiveScreenObj.get();
    if (!grid || !screen || GameManager::ActiveScreen != Screens::GameScreen || screen == level_.get()) return;
    // A retry rebuilds the same level; anything else is a new one.
    if (!retrying_) retries_ = 0;
    retrying_ = false;
    level_ = screen;
    builtBefore_ = grid->levelsBuilt;
    pulls_.clear();
    next_ = 0;
    noted_ = true;
  }

  void Play() {
    auto* grid = GridManager::Inst();
    engine::Node* screen = GameManager::ActiveScreenObj.get();
    if (!grid || !screen) return;
    if (noted_) {  // the frame it appeared: its start steps run next frame
      noted_ = false;
      return;
    }
    // Wait for this screen's own construction, not the last level's.
    if (grid->levelsBuilt == builtBefore_ || !grid->levelReady) return;
    if (builtBefore_ >= 0) {
      builtBefore_ = -1;
      pulls_ = SolutionPulls();
      next_ = 0;
      nextPullAt_ = Now() + o_.gap;
      playedLevel_ = GeneralDataManager::LevelNumber();
      playedBonus_ = GeneralDataManager::BonusLevel();
      Progress();
    }
    // A first-time tip takes every tap until it is dismissed by one.
    if (Shown("TipCard")) {
      if (Press("TipCard")) nextPullAt_ = std::max(nextPullAt_, Now() + o_.gap);
      return;
    }
    // Every pin is out and the level neither ends nor moves on: a ball has
    // come to rest where it counts for nothing. A player retries the level;
    // one that never ends after a few tries is the game stuck.
    if (next_ == pulls_.size() && Now() - nextPullAt_ > kLevelPatience && retries_ < kRetries &&
        GameManager::ActivePopup == Popups::Null && Press("RetryBtn")) {
      ++retries_;
      retrying_ = true;
      AutoplayLevel retried{GameManager::CurrentMode == CurrentModes::Challenge ? playedBonus_ : playedLevel_,
                            GameManager::CurrentMode == CurrentModes::Challenge ? "challenge" : "basic", "retried",
                            GeneralDataManager::MyCoin()};
      result_.levels.push_back(retried);
      if (onLevel_) onLevel_(retried, result_);
      return;
    }
    if (next_ < pulls_.size() && Now() + 1e-9 >= nextPullAt_) {
      // A covered pin (an advert, a blocker) is tapped again next frame, as a
      // player would; one that stays out of reach is given up after a while.
      if (TapPin(w_, pulls_[next_]) || Now() - nextPullAt_ > kPinPatience) {
        ++next_;
        // On time, the pulls keep their beat; a late one starts it again.
        nextPullAt_ = (Now() - nextPullAt_ > 0.5 * engine::kHeadlessFrameTime ? Now() : nextPullAt_) + o_.gap;
      }
    }
  }

  std::string Waiting() const {
    std::string where = std::string(ScreenName(GameManager::ActiveScreen));
    if (GameManager::ActivePopup != Popups::Null) where += " with the " + std::string(PopupName(GameManager::ActivePopup)) + " popup";
    if (GameManager::ActiveScreen == Screens::GameScreen && GameManager::ActivePopup == Popups::Null) {
      std::string what = GameManager::CurrentMode == CurrentModes::Challenge
                             ? "challenge " + std::to_string(GeneralDataManager::BonusLevel())
                             : "level " + std::to_string(GeneralDataManager::LevelNumber());
      auto* grid = GridManager::Inst();
      auto* screen = GamePlayScreen::Inst();
      if (grid && screen)
        what += " did not end: " + std::to_string(screen->LevelProgress) + " of " + std::to_string(grid->TotalBalls) +
                " balls counted, " + std::to_string(next_) + " of " + std::to_string(pulls_.size()) + " pins pulled";
      else
        what += " did not end";
      return what;
    }
    return "stuck on " + where;
  }

  engine::World& w_;
  const AutoplayOptions& o_;
  const std::function<void(const AutoplayLevel&, const AutoplayResult&)>& onLevel_;
  AutoplayResult result_;
  bool done_ = false;
  double lastProgress_ = 0;

  engine::Ref<engine::Node> popup_;
  engine::Ref<engine::Node> left_;  // the popup the player has already left
  double pressedAt_ = 0;
  bool offerTaken_ = false, recorded_ = false;
  double offerAt_ = 0;
  int coinsAtOffer_ = 0;
  AutoplayLevel pending_;

  engine::Ref<engine::Node> level_;
  bool noted_ = false;  // level_ was noted this frame
  std::vector<int> pulls_;
  std::size_t next_ = 0;
  double nextPullAt_ = 0;
  int playedLevel_ = 0, playedBonus_ = 0;
  int builtBefore_ = -1;  // constructions done when this level's screen appeared; -1 once it is built
  double homeShownAt_ = -1;
  double slowSince_ = -1;
  int retries_ = 0;
  bool retrying_ = false;
  static constexpr double kPinPatience = 5;     // seconds a covered pin is tapped again
  static constexpr double kLevelPatience = 20;  // seconds after the last pull before a retry
  static constexpr int kRetries = 2;
};

}  // namespace

AutoplayResult Autoplay(engine::World& world, const AutoplayOptions& options,
                        const std::function<void(const AutoplayLevel&, const AutoplayResult&)>& onLevel) {
  return Player(world, options, onLevel).Run();
}

struct AutoplayDriver::State {
  State(engine::World& w, AutoplayOptions o, std::function<void(const AutoplayLevel&, const AutoplayResult&)> f)
      : options(std::move(o)), onLevel(std::move(f)), player(w, options, onLevel) {
    player.Begin();
  }
  AutoplayOptions options;
  std::function<void(const AutoplayLevel&, const AutoplayResult&)> onLevel;
  Player player;
  bool running = true;
};

AutoplayDriver::AutoplayDriver(engine::World& world, AutoplayOptions options,
                               std::function<void(const AutoplayLevel&, const AutoplayResult&)> onLevel)
    : s_(std::make_unique<State>(world, std::move(options), std::move(onLevel))) {}

AutoplayDriver::~AutoplayDriver() = default;

bool AutoplayDriver::AfterFrame() {
  if (s_->running) s_->running = s_->player.Step();
  return s_->running;
}

const AutoplayResult& AutoplayDriver::result() const { return s_->player.result(); }

}  // namespace game
