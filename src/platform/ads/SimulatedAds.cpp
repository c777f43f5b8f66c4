/*
 * Plays both ad SDKs inside the process, on a clock that moves only when Pump is called. The two
 * SDK objects share one Core, which holds the event queue, the loaded secondary adverts and what
 * is on screen. A load takes an Outcome from Core::Next and posts its answer; a later show uses
 * the view and fault of that same Outcome and goes through Core::Play, whose handlers post the
 * game's callbacks. Pump then runs the due events in time order, so answers come on a later Pump
 * and not inside the call that asked. ScopedAdNetworks puts a set of networks into the platform's
 * services and restores the former ones when it ends.
 */
#include "platform/ads/SimulatedAds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <random>
#include <vector>

#include "platform/Log.h"
#include "platform/Services.h"

namespace platform::ads {

namespace {
// Canvas units per density-independent point: the 1080-unit canvas is a 360 pt phone.
constexpr float kCanvasPerPoint = 1080.0f / 360.0f;
constexpr double kRewardedLength = 5.0;      // the countdown of a rewarded test advert
constexpr double kInterstitialLength = 2.0;  // before its close control appears
constexpr double kEarlyClose = 1.0;          // when a scripted viewer closes early
constexpr double kLate = 3.0;                // how much later an out-of-order load answers
constexpr double kLateClose = 1.5;           // how much later an out-of-order interstitial's close comes
constexpr double kExpireAfter = 3.0;         // an expiring advert is showable this long after it loaded
constexpr double kLostAfter = 1.0;           // a lost connection takes the advert down this long into it
}  // namespace

// State shared by both networks. It has no lock, so SDK calls and Pump belong on the same thread.
// It must be held by a shared_ptr, because Play hands weak pointers to itself to queued events.
struct SimulatedAds::Core : std::enable_shared_from_this<Core> {
  struct Event {
    // Absolute network time, not a delay.
    double due;
    // Rises with each Post: it breaks ties between equal due times and tells Pump which events
    // were queued before it began.
    std::uint64_t seq;
    std::function<void()> fn;
  };

  AdScript script;
  std::mt19937_64 rng;
  double now = 0;
  std::uint64_t seq = 0;
  // In no particular order; Pump sorts the events it takes out.
  std::vector<Event> queue;
  std::weak_ptr<AdPresenter> presenter;
  bool playerPresent = false;
  // Outcomes from PushNext, by network and format; Next uses them before it asks the script.
  std::array<std::array<std::deque<Outcome>, 3>, 2> pushed;
  std::array<std::array<int, 3>, 2> loads{}, shows{};
  // One flag for both networks, so an advert of one makes a show on the other fail.
  bool fullScreenUp = false;
  bool pauseOnBackground = false;
  // Only compared and tested for null, never followed, so it needs no type.
  const void* primaryBannerOnScreen = nullptr;
  bool secondaryBannerOnScreen = false;

  // Secondary network state.
  bool secInitialized = false;
  bool secTestMode = false;
  bool secBannerLoaded = false;
  std::map<std::string, Outcome, std::less<>> secLoaded;  // placement → its load's outcome
  // Has an entry only for placements whose load carried Fault::Expire.
  std::map<std::string, double, std::less<>> secExpires;  // placement → when its advert expires

  std::unique_ptr<PrimaryAdsSdk> primary;
  std::unique_ptr<SecondaryAdsSdk> secondary;

  // A delay of 0 still waits for a Pump. Events with the same due time run in the order they were
  // posted.
  void Post(double delay, std::function<void()> fn) { queue.push_back({now + delay, seq++, std::move(fn)}); }

  // Counts the load even if it goes on to fail. A pushed outcome leaves the script's own position
  // where it was, so the script resumes at the same entry afterwards.
  Outcome Next(Network n, Format f) {
    auto& q = pushed[static_cast<std::size_t>(n)][static_cast<std::size_t>(f)];
    ++loads[static_cast<std::size_t>(n)][static_cast<std::size_t>(f)];
    if (!q.empty()) {
      Outcome o = q.front();
      q.pop_front();
      return o;
    }
    return script.Next(n, f, rng);
  }

  void CountShow(Network n, Format f) { ++shows[static_cast<std::size_t>(n)][static_cast<std::size_t>(f)]; }

  void Pump(double dt) {
    // A negative step counts as 0, so the clock never runs backwards.
    now += std::max(0.0, dt);
    // Only what was queued before this call and is due; the rest waits, so a
    // callback that asks for more never gets its answer inside itself.
    const std::uint64_t cutoff = seq;
    // Into two new lists: moving an event onto itself empties its function
    // under libc++ (the browser build), and the callback would be lost.
    std::vector<Event> due, later;
    // The small margin catches rounding: ten steps of 0.1 add up to slightly less than 1.0, and an
    // event due at 1.0 should still run then.
    for (auto& e : queue) (e.seq < cutoff && e.due <= now + 1e-9 ? due : later).push_back(std::move(e));
    // The waiting events go back before any callback runs, so what a callback posts joins this
    // queue and does not disturb the loop over due.
    queue = std::move(later);
    // One long step can make several events due at once: a step of 5 runs the event due at 1.0
    // before the one due at 3.0. Both see now at the end of the step.
    std::stable_sort(due.begin(), due.end(),
                     [](const Event& a, const Event& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (auto& e : due)
      if (e.fn) e.fn();
  }

  // Puts a full-screen test advert up; handlers arrive through Post. With
  // LostMidShow the advert is taken down kLostAfter in and onLost runs instead
  // of any later handler.
  void Play(AdViewInfo info, ViewOutcome view, Fault fault, AdViewHandlers handlers, std::function<void()> onLost) {
    // Callers check this flag first, so no two adverts are up together. The close or the loss
    // clears it again.
    fullScreenUp = true;
    // Weak, because the events made here sit in the queue this Core owns; a strong pointer would
    // form a cycle.
    std::weak_ptr<Core> weak = weak_from_this();
    auto up = std::make_shared<bool>(true);
    auto closed = handlers.onClosed;
    // The close, the reward and the loss share one up flag. The first of close and loss clears it,
    // and whatever comes later finds it false and does nothing, so a second close or a reward
    // after the close is dropped.
    handlers.onClosed = [weak, closed, up](bool completed) {
      if (!*up) return;
      *up = false;
      // Cleared before the handler runs, so the handler already finds the screen free.
      if (auto c = weak.lock()) c->fullScreenUp = false;
      if (closed) closed(completed);
    };
    // Wrapped only when set, so an empty handler stays empty and can still be tested for.
    if (auto earned = handlers.onRewardEarned)
      handlers.onRewardEarned = [earned, up] {
        if (*up) earned();
      };
    if (fault == Fault::LostMidShow)
      Post(kLostAfter, [weak, up, onLost] {
        auto c = weak.lock();
        // The view may have ended first. A scripted early close is due at the same 1.0 second, but
        // it is posted after this event, so the loss wins that tie.
        if (!c || !*up) return;
        *up = false;
        c->fullScreenUp = false;
        if (auto p = c->presenter.lock()) p->DismissFullScreen();
        if (onLost) onLost();
      });
    if (auto p = presenter.lock()) {
      using V = AdViewInfo::Viewer;
      // With a player present the script's view outcome does not steer the advert; otherwise a
      // skipped view closes early and the others are watched to the end.
      info.viewer = playerPresent ? V::Player : view == ViewOutcome::Skipped ? V::CloseEarly : V::WatchToEnd;
      p->PresentFullScreen(info, std::move(handlers));
      return;
    }
    // Nothing draws it: the scripted viewer acts on the network's clock.
    if (view == ViewOutcome::Skipped) {
      // The wrapper above always sets onClosed, so it needs no test here. No reward is posted on
      // this path.
      Post(kEarlyClose, [h = handlers] { h.onClosed(false); });
      return;
    }
    // A rewarded advert earns at 5.0 seconds and closes at 5.5; an interstitial closes at 2.5. The
    // extra half second keeps the reward ahead of the close, which would otherwise cancel it.
    double length = info.rewarded ? kRewardedLength : kInterstitialLength;
    if (info.rewarded)
      Post(length, [h = handlers] {
        if (h.onRewardEarned) h.onRewardEarned();
      });
    Post(length + 0.5, [h = handlers] { h.onClosed(true); });
  }

  // A height of 50 points becomes 150 canvas units.
  float BannerHeight(const AdSize& size) const { return static_cast<float>(size.height) * kCanvasPerPoint; }
};

namespace {

using Core = SimulatedAds::Core;

// Codes and texts of the primary network; the secondary banner borrows the text. A Fill gets the
// network error as well, but callers use the result only when the load did not fill.
AdError ErrorFor(LoadOutcome o) {
  if (o == LoadOutcome::NoFill) return {3, "No fill."};
  return {2, "Network error."};
}

// ---------------------------------------------------------------- primary

class SimBanner final : public BannerView {
 public:
  SimBanner(std::weak_ptr<Core> core, std::string unit, AdSize size)
      : core_(std::move(core)), unit_(std::move(unit)), size_(size) {}
  // Forgotten, not taken down: the game destroys a banner before letting it go,
  // and at teardown the screen that would draw it may already be gone.
  ~SimBanner() override {
    // Compared with this first, so deleting an older banner leaves the mark of a newer one alone.
    if (auto core = core_.lock(); core && core->primaryBannerOnScreen == this) core->primaryBannerOnScreen = nullptr;
  }

  void LoadAd(const AdRequest&) override {
    auto core = core_.lock();
    if (!core || !token_) return;
    // Taken before the unit id is looked at, so a load with an empty id also uses up an outcome
    // and fails after its latency.
    Outcome o = core->Next(Network::Primary, Format::Banner);
    AdError error = unit_.empty() ? AdError{1, "Invalid ad unit id."} : ErrorFor(o.load);
    bool fill = !unit_.empty() && o.load == LoadOutcome::Fill;
    std::weak_ptr<int> alive = token_;
    // The event holds a plain this, so the token is tested before any member is touched. Destroy
    // and the destructor both release the token, and a late answer is then dropped.
    core->Post(o.latency, [this, alive, fill, error, weak = core_] {
      auto core = weak.lock();
      if (!alive.lock() || !core) return;
      if (fill) {
        // Marked even when no presenter is set, so bannerOnScreen works without a screen.
        core->primaryBannerOnScreen = this;
        if (auto p = core->presenter.lock()) p->ShowBanner("Primary", unit_, core->BannerHeight(size_), kTestBannerAdvertiser);
        if (OnBannerAdLoaded) OnBannerAdLoaded();
      } else if (OnBannerAdLoadFailed) {
        OnBannerAdLoadFailed(error);
      }
    });
  }

  // Final: the token is not made again, so later loads do nothing, and a second call returns at
  // once. The presenter is told only if this banner is the one on screen.
  void Destroy() override {
    if (!token_) return;
    token_.reset();
    auto core = core_.lock();
    if (core && core->primaryBannerOnScreen == this) {
      core->primaryBannerOnScreen = nullptr;
      if (auto p = core->presenter.lock()) p->HideBanner("Primary");
    }
  }

 private:
  std::weak_ptr<Core> core_;
  std::string unit_;
  AdSize size_;
  // Its number is never read; only whether it still exists matters.
  std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

// Common body of both primary full-screen adverts. The view and fault are fixed when the advert is
// loaded and played out by Begin. Objects must be made with make_shared, because Begin calls
// shared_from_this.
template <class Base>
class SimFullScreen : public Base, public std::enable_shared_from_this<SimFullScreen<Base>> {
 public:
  SimFullScreen(std::weak_ptr<Core> core, std::string unit, ViewOutcome view, Fault fault)
      : core_(std::move(core)), unit_(std::move(unit)), view_(view), fault_(fault) {}
  // Does not look at whether another advert is up; Begin reports that case as a failed show.
  bool CanShowAd() const override {
    auto core = core_.lock();
    return !shown_ && !destroyed_ && core && core->now < expiresAt_;
  }
  /// Network time after which the advert can no longer be shown.
  double expiresAt_ = 1e300;
  void Destroy() override { destroyed_ = true; }

 protected:
  static constexpr bool kRewarded = std::is_same_v<Base, RewardedAd>;

  // Refuses, fails or plays the advert. The callbacks of a failure or a view are posted, so the
  // game can set its handlers on the advert up to the next Pump.
  void Begin(std::function<void(const Reward&)> onEarned) {
    auto core = core_.lock();
    const char* format = kRewarded ? "Rewarded" : "Interstitial";
    // This case gets only a log line: no callback follows and no show is counted.
    if (!core || shown_ || destroyed_) {
      LogWarning("ADS", std::string("primary ") + format + " shown again or after it was destroyed; ignored");
      return;
    }
    // Set before the checks below, so an advert whose show fails is used up as well and cannot be
    // tried again.
    shown_ = true;
    core->CountShow(Network::Primary, kRewarded ? Format::Rewarded : Format::Interstitial);
    // The advert keeps itself alive while it is on screen, as a real one does.
    auto self = this->shared_from_this();
    // Builds the event for a given error. The handler is looked up when the event runs, not now,
    // and self keeps the advert alive until then.
    auto failed = [self](AdError error) {
      return [self, error] {
        if (self->OnAdFullScreenContentFailed) self->OnAdFullScreenContentFailed(error);
      };
    };
    if (view_ == ViewOutcome::ShowFailed || core->fullScreenUp || core->now >= expiresAt_) {
      LogInfo("ADS", std::string("primary ") + format + " failed to show");
      // Expiry decides the error even when another reason holds too: an expired advert reports
      // code 5, not 4.
      core->Post(0, failed(core->now >= expiresAt_ ? AdError{5, "The ad has expired."}
                                                   : AdError{4, "The ad failed to show."}));
      return;
    }
    std::weak_ptr<Core> weak = core_;
    const int copies = fault_ == Fault::Twice ? 2 : 1;
    const bool outOfOrder = fault_ == Fault::OutOfOrder;
    // Out of order: the reward is told only after the close.
    auto heldEarned = std::make_shared<bool>(false);
    // Only reached when onEarned is set: an interstitial passes none, so it gets no reward handler
    // and heldEarned stays false.
    auto earned = [onEarned] { onEarned(Reward{"coins", 1}); };
    AdViewHandlers h;
    if (onEarned)
      h.onRewardEarned = [weak, earned, copies, outOfOrder, heldEarned] {
        auto c = weak.lock();
        if (!c) return;
        if (outOfOrder) {
          *heldEarned = true;
          return;
        }
        // Posted, not called, because a presenter may run the handler outside Pump.
        for (int i = 0; i < copies; ++i) c->Post(0, earned);
      };
    h.onClosed = [weak, self, copies, outOfOrder, heldEarned, earned](bool) {
      auto c = weak.lock();
      if (!c) return;
      auto closed = [self] {
        if (self->OnAdFullScreenContentClosed) self->OnAdFullScreenContentClosed();
      };
      // An out-of-order interstitial has no reward to swap with, so its close comes 1.5 seconds
      // late instead. A rewarded advert's close goes out at once, with the held reward behind it.
      double late = outOfOrder && !kRewarded ? kLateClose : 0;
      for (int i = 0; i < copies; ++i) c->Post(late, closed);
      // Posted after the close with the same due time, so it runs second. The flag is set only
      // when the countdown ran out, so closing early brings no reward here either.
      if (*heldEarned) c->Post(0, earned);
    };
    AdViewInfo info;
    info.network = "Primary";
    info.format = format;
    info.unit = unit_;
    info.rewarded = kRewarded;
    info.closeAfter = static_cast<float>(kRewarded ? kRewardedLength : kInterstitialLength);
    info.testMode = test_units::IsTestUnit(unit_);
    // After a loss Play drops the close and any reward still to come, so this failure is the last
    // the game hears of the view.
    core->Play(info, view_, fault_, std::move(h), [weak, failed] {
      if (auto c = weak.lock()) c->Post(0, failed(AdError{6, "Connection lost."}));
    });
  }

  std::weak_ptr<Core> core_;
  std::string unit_;
  ViewOutcome view_;
  Fault fault_;
  bool shown_ = false;
  bool destroyed_ = false;
};

class SimInterstitial final : public SimFullScreen<InterstitialAd> {
 public:
  using SimFullScreen::SimFullScreen;
  void Show() override { Begin(nullptr); }
};

class SimRewarded final : public SimFullScreen<RewardedAd> {
 public:
  using SimFullScreen::SimFullScreen;
  void Show(std::function<void(const Reward&)> onEarned) override {
    // An empty callback is replaced by one that does nothing, so the reward path can call it
    // without a test.
    if (!onEarned) onEarned = [](const Reward&) {};
    Begin(std::move(onEarned));
  }
};

class SimPrimary final : public PrimaryAdsSdk {
 public:
  explicit SimPrimary(std::weak_ptr<Core> core) : core_(std::move(core)) {}

  void Initialize(std::function<void()> onComplete) override {
    // No initialised state is kept for this network, so loads are answered whether or not this has
    // completed.
    if (auto c = core_.lock(); c && onComplete) c->Post(0.1, std::move(onComplete));
  }
  void SetiOSAppPauseOnBackground(bool pause) override {
    if (auto c = core_.lock()) c->pauseOnBackground = pause;
  }
  // The height is 14% of the width, rounded and kept within 50 to 90 points. The full width of 360
  // gives 50.4, so 50; 500 gives 70; 728 gives 102, cut to 90.
  AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) override {
    // FullWidth is -1 and must be tested before the clamp, which turns 0 and the other negative
    // widths into 1.
    int w = width == AdSize::FullWidth ? 360 : std::max(width, 1);
    int h = std::clamp(static_cast<int>(std::lround(w * 0.14)), 50, 90);
    return {w, h};
  }
  std::unique_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, AdPosition) override {
    return std::make_unique<SimBanner>(core_, unit, size);
  }
  void LoadInterstitial(const std::string& unit, const AdRequest&, LoadCallback<InterstitialAd> done) override {
    Load<SimInterstitial, InterstitialAd>(unit, Format::Interstitial, std::move(done));
  }
  void LoadRewarded(const std::string& unit, const AdRequest&, LoadCallback<RewardedAd> done) override {
    Load<SimRewarded, RewardedAd>(unit, Format::Rewarded, std::move(done));
  }

 private:
  // Sim is the class to build and Ad the interface the callback receives. The advert is made at
  // the request and travels inside the answer, so the game sees it only when the latency has
  // passed.
  template <class Sim, class Ad>
  void Load(const std::string& unit, Format f, LoadCallback<Ad> done) {
    auto core = core_.lock();
    if (!core || !done) return;
    Outcome o = core->Next(Network::Primary, f);
    // The empty unit id comes first, then the lost connection, then the script's own result. The
    // error is handed over only when no advert was made.
    AdError error = unit.empty()                      ? AdError{1, "Invalid ad unit id."}
                    : o.fault == Fault::LostMidLoad ? AdError{2, "Connection lost."}
                                                    : ErrorFor(o.load);
    // An out-of-order load with a latency of 0.5 answers after 3.5 seconds, behind loads that were
    // asked for later.
    double latency = o.latency + (o.fault == Fault::OutOfOrder ? kLate : 0);
    std::shared_ptr<Sim> ad;
    if (!unit.empty() && o.load == LoadOutcome::Fill && o.fault != Fault::LostMidLoad) {
      ad = std::make_shared<Sim>(core_, unit, o.view, o.fault);
      // Counted from when the answer is due, not from the request: asked at 10 with a latency of
      // 0.5, the advert can be shown until 13.5.
      if (o.fault == Fault::Expire) ad->expiresAt_ = core->now + latency + kExpireAfter;
    }
    // The error pointer leads into this closure's own copy, so it is good only during the
    // callback.
    auto answer = [done = std::move(done), ad, error] { done(ad, ad ? nullptr : &error); };
    // Both answers carry the same advert object, so the game still has only one advert to show.
    if (o.fault == Fault::Twice) core->Post(latency, answer);
    core->Post(latency, std::move(answer));
  }

  std::weak_ptr<Core> core_;
};

// -------------------------------------------------------------- secondary

Format PlacementFormat(std::string_view placement) {
  // The calls carry no format, so it is read from the placement's name, case-sensitively.
  // "Rewarded" is tried first and wins over "Banner"; a name with neither counts as an
  // interstitial.
  if (placement.find("Rewarded") != std::string_view::npos) return Format::Rewarded;
  if (placement.find("Banner") != std::string_view::npos) return Format::Banner;
  return Format::Interstitial;
}

// Keeps its state in Core by placement name, so a new load of a placement replaces what the former
// one left. Loads and initialisation hold their listeners weakly; a running view holds its
// listener strongly.
class SimSecondary final : public SecondaryAdsSdk {
 public:
  explicit SimSecondary(std::weak_ptr<Core> core) : core_(std::move(core)) {}

  void Initialize(const std::string& gameId, bool testMode, std::shared_ptr<InitializationListener> listener) override {
    auto core = core_.lock();
    if (!core) return;
    // Recorded at once, whether or not the initialisation succeeds.
    core->secTestMode = testMode;
    std::weak_ptr<InitializationListener> l = listener;
    bool ok = !gameId.empty() && core->script.secondaryInitOk();
    InitializationError error =
        gameId.empty() ? InitializationError::INVALID_ARGUMENT : InitializationError::INTERNAL_ERROR;
    std::string message = gameId.empty() ? "Game id is missing." : "Could not reach the ad server.";
    core->Post(0.3, [weak = core_, l, ok, error, message] {
      auto c = weak.lock();
      // Set before the listener is told, so it can load from inside its handler, and set even if
      // the listener is gone. A failed later attempt takes an earlier success back.
      if (c) c->secInitialized = ok;
      auto listener = l.lock();
      if (!listener) return;
      if (ok)
        listener->OnInitializationComplete();
      else
        listener->OnInitializationFailed(error, message);
    });
  }

  void SetBannerPosition(BannerPosition) override {}

  void LoadBanner(const std::string& placement, std::function<void()> onLoaded,
                  std::function<void(const std::string&)> onError) override {
    auto core = core_.lock();
    if (!core) return;
    Outcome o = core->Next(Network::Secondary, Format::Banner);
    // Decided at the call: a load made before the initialisation completes fails, even if its
    // answer comes afterwards.
    bool fill = core->secInitialized && o.load == LoadOutcome::Fill;
    std::string message = !core->secInitialized ? "Not initialized." : ErrorFor(o.load).message;
    core->Post(o.latency, [weak = core_, fill, message, placement, onLoaded, onError] {
      auto c = weak.lock();
      if (!c) return;
      // One flag serves all banner placements, and a failed load clears what an earlier one had
      // set.
      c->secBannerLoaded = fill;
      if (fill && onLoaded) onLoaded();
      if (!fill && onError) onError(message);
    });
  }

  bool IsBannerLoaded() const override {
    auto core = core_.lock();
    return core && core->secBannerLoaded;
  }

  void ShowBanner(const std::string& placement) override {
    auto core = core_.lock();
    // Asking before a banner has loaded does nothing and reports nothing.
    if (!core || !core->secBannerLoaded) return;
    core->secondaryBannerOnScreen = true;
    if (auto p = core->presenter.lock()) p->ShowBanner("Secondary", placement, 50 * kCanvasPerPoint, kTestBannerAdvertiser);
  }

  void HideBanner() override {
    auto core = core_.lock();
    // The loaded flag is left alone, so ShowBanner can bring the banner back without another load.
    if (!core || !core->secondaryBannerOnScreen) return;
    core->secondaryBannerOnScreen = false;
    if (auto p = core->presenter.lock()) p->HideBanner("Secondary");
  }

  void Load(const std::string& placement, std::shared_ptr<LoadListener> listener) override {
    auto core = core_.lock();
    if (!core) return;
    Outcome o = core->Next(Network::Secondary, PlacementFormat(placement));
    bool init = core->secInitialized;
    // The first cause that holds is reported: a missing initialisation hides whatever the script
    // had planned for the load.
    LoadError error = !init                              ? LoadError::INITIALIZE_FAILED
                      : o.fault == Fault::LostMidLoad    ? LoadError::TIMEOUT
                      : o.load == LoadOutcome::NoFill    ? LoadError::NO_FILL
                                                         : LoadError::INTERNAL_ERROR;
    bool fill = init && o.load == LoadOutcome::Fill && o.fault != Fault::LostMidLoad;
    std::weak_ptr<LoadListener> l = listener;
    double latency = o.latency + (o.fault == Fault::OutOfOrder ? kLate : 0);
    auto answer = [weak = core_, l, placement, fill, error, o] {
      auto c = weak.lock();
      if (!c) return;
      // The old expiry belonged to the former advert and would otherwise end the new one too
      // early.
      c->secExpires.erase(placement);
      if (fill) {
        // The whole outcome is kept, because Show needs its view and fault later. It is stored
        // even when the listener is already gone.
        c->secLoaded[placement] = o;
        if (o.fault == Fault::Expire) c->secExpires[placement] = c->now + kExpireAfter;
      } else {
        // A failed load also removes an advert that an earlier load had left for this placement.
        c->secLoaded.erase(placement);
      }
      auto listener = l.lock();
      if (!listener) return;
      if (fill)
        listener->OnAdLoaded(placement);
      else
        listener->OnAdFailedToLoad(placement, error, Name(error));
    };
    if (o.fault == Fault::Twice) core->Post(latency, answer);
    core->Post(latency, std::move(answer));
  }

  void Show(const std::string& placement, std::shared_ptr<ShowListener> listener) override {
    auto core = core_.lock();
    if (!core) return;
    Format f = PlacementFormat(placement);
    // Counted before any check, so refused shows count as well.
    core->CountShow(Network::Secondary, f);
    std::weak_ptr<Core> weak = core_;
    // Captures by reference because it is used only within this call; the posted event copies what
    // it needs. The message stays a plain pointer, so pass only string literals.
    auto fail = [&](ShowError e, const char* message) {
      std::weak_ptr<ShowListener> l = listener;
      core->Post(0, [l, placement, e, message] {
        if (auto s = l.lock()) s->OnShowFailure(placement, e, message);
      });
    };
    // Expiry is noticed only here. This must come before the lookup below, since erasing the entry
    // would leave an iterator to it dangling.
    if (auto e = core->secExpires.find(placement); e != core->secExpires.end() && core->now >= e->second) {
      core->secExpires.erase(e);
      core->secLoaded.erase(placement);  // expired: the network no longer has it
    }
    auto it = core->secLoaded.find(placement);
    if (!core->secInitialized) return fail(ShowError::NOT_INITIALIZED, "Not initialized.");
    if (it == core->secLoaded.end()) return fail(ShowError::NOT_READY, "Placement is not ready.");
    // The advert is still in secLoaded at this point, so being refused here does not use it up.
    if (core->fullScreenUp) return fail(ShowError::ALREADY_SHOWING, "An advert is already showing.");
    Outcome o = it->second;
    // The outcome was copied first because erasing destroys it. From here the advert is spent,
    // even if the view then fails.
    core->secLoaded.erase(it);
    if (o.view == ViewOutcome::ShowFailed) return fail(ShowError::VIDEO_PLAYER_ERROR, "The video did not play.");
    // The listener is the game's; the SDK keeps it while its advert is up.
    const int copies = o.fault == Fault::Twice ? 2 : 1;
    const bool outOfOrder = o.fault == Fault::OutOfOrder;
    auto started = [listener, placement] { listener->OnShowStart(placement); };
    // Out of order: the start is told only after the completion.
    if (!outOfOrder)
      for (int i = 0; i < copies; ++i) core->Post(0, started);
    AdViewHandlers h;
    // Posted so that the game hears of the click in Pump and not inside the presenter's call.
    h.onClicked = [weak, listener, placement] {
      if (auto c = weak.lock()) c->Post(0, [listener, placement] { listener->OnShowClick(placement); });
    };
    ViewOutcome view = o.view;
    h.onClosed = [weak, listener, placement, view, copies, outOfOrder, started](bool completed) {
      // A scripted Unknown wins over how the view really ended; otherwise closing early gives
      // SKIPPED.
      auto state = view == ViewOutcome::Unknown ? ShowCompletionState::UNKNOWN
                   : completed                  ? ShowCompletionState::COMPLETED
                                                : ShowCompletionState::SKIPPED;
      auto c = weak.lock();
      if (!c) return;
      for (int i = 0; i < copies; ++i)
        c->Post(0, [listener, placement, state] { listener->OnShowComplete(placement, state); });
      // Posted last with the same due time, so it runs after the completion.
      if (outOfOrder) c->Post(0, started);
    };
    AdViewInfo info;
    info.network = "Secondary";
    info.format = f == Format::Rewarded ? "Rewarded" : "Interstitial";
    info.unit = placement;
    info.rewarded = f == Format::Rewarded;
    info.closeAfter = static_cast<float>(info.rewarded ? kRewardedLength : kInterstitialLength);
    info.testMode = core->secTestMode;
    // Play ignores a close that comes after the loss, so no completion follows this failure.
    core->Play(info, view, o.fault, std::move(h), [weak, listener, placement] {
      if (auto c = weak.lock())
        c->Post(0, [listener, placement] {
          listener->OnShowFailure(placement, ShowError::NO_CONNECTION, "The connection was lost.");
        });
    });
  }

 private:
  std::weak_ptr<Core> core_;
};

}  // namespace

// ------------------------------------------------------------------ names

const char* Name(InitializationError e) {
  switch (e) {
    case InitializationError::INTERNAL_ERROR:
      return "INTERNAL_ERROR";
    case InitializationError::INVALID_ARGUMENT:
      return "INVALID_ARGUMENT";
    case InitializationError::AD_BLOCKER_DETECTED:
      return "AD_BLOCKER_DETECTED";
  }
  // Reached only by a value outside the enum; the switch has no default, so compilers can warn
  // when a new enumerator lacks a name.
  return "?";
}

// Load also sends this name to the listener as the message of a failed load.
const char* Name(LoadError e) {
  switch (e) {
    case LoadError::INITIALIZE_FAILED:
      return "INITIALIZE_FAILED";
    case LoadError::INTERNAL_ERROR:
      return "INTERNAL_ERROR";
    case LoadError::INVALID_ARGUMENT:
      return "INVALID_ARGUMENT";
    case LoadError::NO_FILL:
      return "NO_FILL";
    case LoadError::TIMEOUT:
      return "TIMEOUT";
  }
  return "?";
}

const char* Name(ShowError e) {
  switch (e) {
    case ShowError::NOT_INITIALIZED:
      return "NOT_INITIALIZED";
    case ShowError::NOT_READY:
      return "NOT_READY";
    case ShowError::VIDEO_PLAYER_ERROR:
      return "VIDEO_PLAYER_ERROR";
    case ShowError::INVALID_ARGUMENT:
      return "INVALID_ARGUMENT";
    case ShowError::NO_CONNECTION:
      return "NO_CONNECTION";
    case ShowError::ALREADY_SHOWING:
      return "ALREADY_SHOWING";
    case ShowError::INTERNAL_ERROR:
      return "INTERNAL_ERROR";
    case ShowError::TIMEOUT:
      return "TIMEOUT";
  }
  return "?";
}

const char* Name(ShowCompletionState s) {
  switch (s) {
    case ShowCompletionState::SKIPPED:
      return "SKIPPED";
    case ShowCompletionState::COMPLETED:
      return "COMPLETED";
    case ShowCompletionState::UNKNOWN:
      return "UNKNOWN";
  }
  return "?";
}

// ------------------------------------------------------------ the bundle

SimulatedAds::SimulatedAds(AdScript script, std::uint64_t seed) : core_(std::make_shared<Core>()) {
  core_->script = std::move(script);
  // With the same seed and the same order of calls, a build repeats its draws.
  core_->rng.seed(seed ^ 0xad5eedULL);
  // Made after core_ exists, because each takes a weak pointer to it. Core owns both objects, so
  // strong pointers would keep all three alive for good.
  core_->primary = std::make_unique<SimPrimary>(core_);
  core_->secondary = std::make_unique<SimSecondary>(core_);
}

SimulatedAds::~SimulatedAds() {
  // Queued callbacks may hold adverts that point back here; drop them first.
  core_->queue.clear();
}

PrimaryAdsSdk& SimulatedAds::primary() { return *core_->primary; }
SecondaryAdsSdk& SimulatedAds::secondary() { return *core_->secondary; }
void SimulatedAds::Pump(double dt) { core_->Pump(dt); }
void SimulatedAds::SetPresenter(std::weak_ptr<AdPresenter> presenter) { core_->presenter = std::move(presenter); }
// Read when an advert goes up, so a change does not affect one already on screen.
void SimulatedAds::SetPlayerPresent(bool present) { core_->playerPresent = present; }
bool SimulatedAds::offline() const { return core_->script.offline(); }

// Taken by a later load, not by a show: an advert that is already loaded keeps its own outcome.
// Several pushes are used in the order they were made.
void SimulatedAds::PushNext(Network n, Format f, Outcome o) {
  core_->pushed[static_cast<std::size_t>(n)][static_cast<std::size_t>(f)].push_back(o);
}

void SimulatedAds::NextRewarded(RewardedNext what) {
  switch (what) {
    case RewardedNext::Earned:
      // The fault is left out and stays None; the 0.2 is the latency in seconds.
      PushNext(Network::Primary, Format::Rewarded, {LoadOutcome::Fill, 0.2, ViewOutcome::Completed});
      break;
    case RewardedNext::Refused:
      PushNext(Network::Primary, Format::Rewarded, {LoadOutcome::Fill, 0.2, ViewOutcome::Skipped});
      break;
    case RewardedNext::Unavailable:
      // Both networks get a no fill, so the other one cannot stand in for the first.
      PushNext(Network::Primary, Format::Rewarded, {LoadOutcome::NoFill, 0.2, ViewOutcome::Completed});
      PushNext(Network::Secondary, Format::Rewarded, {LoadOutcome::NoFill, 0.2, ViewOutcome::Completed});
      // A secondary video already loaded would stand in; make it fail to play.
      for (auto& [placement, outcome] : core_->secLoaded)
        if (PlacementFormat(placement) == Format::Rewarded) outcome.view = ViewOutcome::ShowFailed;
      break;
  }
}

// Counts requests, including those that fail or answer later.
int SimulatedAds::Loads(Network n, Format f) const {
  return core_->loads[static_cast<std::size_t>(n)][static_cast<std::size_t>(f)];
}
int SimulatedAds::Shows(Network n, Format f) const {
  return core_->shows[static_cast<std::size_t>(n)][static_cast<std::size_t>(f)];
}
bool SimulatedAds::fullScreenUp() const { return core_->fullScreenUp; }
// The primary banner is named when both are marked as on screen.
std::string SimulatedAds::bannerOnScreen() const {
  if (core_->primaryBannerOnScreen) return "Primary";
  if (core_->secondaryBannerOnScreen) return "Secondary";
  return "";
}
bool SimulatedAds::pauseOnBackground() const { return core_->pauseOnBackground; }
bool SimulatedAds::secondaryTestMode() const { return core_->secTestMode; }
// Includes events whose time has not come yet.
std::size_t SimulatedAds::pending() const { return core_->queue.size(); }

// ------------------------------------------------------------- installing

struct ScopedAdNetworks::Saved {
  AdNetworks* ads = nullptr;
  Reachability* reachability = nullptr;
  FixedReachability offline{false};
};

// Stores the services' current pointers, then replaces them. It does not own networks, which must
// outlive this object. Nested scopes must end in reverse order, or an inner one puts back a
// pointer the outer has already withdrawn.
ScopedAdNetworks::ScopedAdNetworks(AdNetworks* networks, bool offline) : saved_(std::make_unique<Saved>()) {
  Services& s = Get();
  saved_->ads = s.ads;
  saved_->reachability = s.reachability;
  s.ads = networks;
  // Points into saved_, which is freed only after the destructor's body has put the former pointer
  // back. Without offline the current reachability stays in use.
  if (offline) s.reachability = &saved_->offline;
}

ScopedAdNetworks::~ScopedAdNetworks() {
  Services& s = Get();
  s.ads = saved_->ads;
  s.reachability = saved_->reachability;
}

}  // namespace platform::ads
