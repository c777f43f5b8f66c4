#pragma once
// What the simulated ad networks do: for each network and format, the outcome
// of each load (fill, no fill, load error, and after how long) and of the view
// that follows (watched to the end, closed early, failed to show). Either a
// named mode drawn from the seed, or a small JSON script (docs/ads.md).
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ads {

enum class Network { Primary = 0, Secondary = 1 };
enum class Format { Banner = 0, Interstitial = 1, Rewarded = 2 };
enum class LoadOutcome { Fill, NoFill, Error };
enum class ViewOutcome { Completed, Skipped, ShowFailed, Unknown };
/// What a real network now and then does wrong with one load and its view.
enum class Fault {
  None,
  Twice,        // every callback of the load and of its view comes twice
  OutOfOrder,   // the load answers after later ones; the view's close comes late, after its reward
  Expire,       // the advert stops being showable a few seconds after it loaded
  LostMidLoad,  // the connection drops during the load: an error instead of the advert
  LostMidShow,  // the connection drops while the advert is up: it goes away with a show failure
};

const char* Name(Network n);
const char* Name(Format f);

struct Outcome {
  LoadOutcome load = LoadOutcome::Fill;
  double latency = 0.5;  // seconds from the load call to its callback
  ViewOutcome view = ViewOutcome::Completed;
  Fault fault = Fault::None;
};

/// The named modes of --ads.
enum class Mode { Fill, None, Flaky, Offline, Script };

/// Outcomes per network and format.
class AdScript {
 public:
  /// A named mode: "fill", "none", "flaky" or "offline".
  static std::optional<AdScript> FromMode(std::string_view name);
  /// A JSON script; nullopt with *error set when it does not parse or names
  /// an unknown network, format, outcome or field.
  static std::optional<AdScript> FromJson(std::string_view json, std::string* error);
  static std::optional<AdScript> FromFile(const std::string& path, std::string* error);

  Mode mode() const { return mode_; }
  /// The device reports no internet (mode offline, or "offline": true in a script).
  bool offline() const { return offline_; }
  /// The secondary network's initialisation succeeds.
  bool secondaryInitOk() const { return secondaryInitOk_; }

  /// The outcome of the next load of a format; scripted lists run in order and
  /// their last entry repeats; formats a script leaves out always fill.
  Outcome Next(Network n, Format f, std::mt19937_64& rng);

 private:
  using Lists = std::array<std::array<std::vector<Outcome>, 3>, 2>;
  Outcome Draw(Network n, Format f, std::mt19937_64& rng) const;

  Mode mode_ = Mode::Fill;
  bool offline_ = false;
  bool secondaryInitOk_ = true;
  Lists lists_;
  std::array<std::array<std::size_t, 3>, 2> next_{};
};

}  // namespace platform::ads
