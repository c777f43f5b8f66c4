/*
 * Decides how each simulated advert load ends and what happens in the view after it, either from a
 * JSON script or by random draws. The factories return a finished AdScript or nullopt: FromFile
 * reads the text and passes it to FromJson, which turns the entries into Outcomes, while FromMode
 * only sets the mode and its flags. After that Next hands the outcomes out one load at a time: in
 * script mode it walks the list of that network and format, otherwise it draws from the generator
 * the caller passes in.
 */
#include "platform/ads/AdScript.h"

#include <nlohmann/json.hpp>

#include "platform/FileRead.h"

namespace platform::ads {

const char* Name(Network n) { return n == Network::Primary ? "Primary" : "Secondary"; }

const char* Name(Format f) {
  switch (f) {
    case Format::Banner:
      return "Banner";
    case Format::Interstitial:
      return "Interstitial";
    case Format::Rewarded:
      return "Rewarded";
  }
  return "?";
}

namespace {

using nlohmann::json;

// Thrown by the parsing helpers with a text that begins with the place in the script, such as
// "primary.rewarded[2].latency"; FromJson catches it, so it does not reach callers.
struct Fail {
  std::string what;
};

double Uniform(std::mt19937_64& rng, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// Uses up a draw from rng whatever the answer, so adding, dropping or reordering calls changes the
// later outcomes of the same seed.
bool Chance(std::mt19937_64& rng, double p) { return Uniform(rng, 0, 1) < p; }

// Returns nullopt instead of throwing, because the caller words the error with the whole path. The
// match is case-sensitive.
std::optional<Format> FormatNamed(std::string_view s) {
  if (s == "banner") return Format::Banner;
  if (s == "interstitial") return Format::Interstitial;
  if (s == "rewarded") return Format::Rewarded;
  return std::nullopt;
}

LoadOutcome LoadNamed(const std::string& s, const std::string& where) {
  if (s == "fill") return LoadOutcome::Fill;
  if (s == "no_fill") return LoadOutcome::NoFill;
  if (s == "error") return LoadOutcome::Error;
  throw Fail{where + ": unknown load outcome '" + s + "' (fill, no_fill, error)"};
}

ViewOutcome ViewNamed(const std::string& s, const std::string& where) {
  if (s == "completed") return ViewOutcome::Completed;
  if (s == "skipped") return ViewOutcome::Skipped;
  if (s == "show_failed") return ViewOutcome::ShowFailed;
  if (s == "unknown") return ViewOutcome::Unknown;
  throw Fail{where + ": unknown view outcome '" + s + "' (completed, skipped, show_failed, unknown)"};
}

Fault FaultNamed(const std::string& s, const std::string& where) {
  if (s == "none") return Fault::None;
  if (s == "twice") return Fault::Twice;
  if (s == "out_of_order") return Fault::OutOfOrder;
  if (s == "expire") return Fault::Expire;
  if (s == "lost_mid_load") return Fault::LostMidLoad;
  if (s == "lost_mid_show") return Fault::LostMidShow;
  throw Fail{where + ": unknown fault '" + s + "' (none, twice, out_of_order, expire, lost_mid_load, lost_mid_show)"};
}

// A bare text such as "no_fill" sets only the load. Fields that are not given keep the defaults of
// Outcome, so an empty object is a fill after 0.5 seconds, watched to the end, without a fault.
Outcome EntryFrom(const json& e, const std::string& where) {
  Outcome o;
  if (e.is_string()) {
    o.load = LoadNamed(e.get<std::string>(), where);
    return o;
  }
  if (!e.is_object()) throw Fail{where + ": an outcome is a text or an object"};
  for (const auto& [key, value] : e.items()) {
    if (key == "load") {
      if (!value.is_string()) throw Fail{where + ".load: expected a text"};
      o.load = LoadNamed(value.get<std::string>(), where + ".load");
    } else if (key == "view") {
      if (!value.is_string()) throw Fail{where + ".view: expected a text"};
      o.view = ViewNamed(value.get<std::string>(), where + ".view");
    } else if (key == "fault") {
      if (!value.is_string()) throw Fail{where + ".fault: expected a text"};
      o.fault = FaultNamed(value.get<std::string>(), where + ".fault");
    } else if (key == "latency") {
      if (!value.is_number()) throw Fail{where + ".latency: expected seconds"};
      o.latency = value.get<double>();
      // The test is negated so that NaN, which compares false with everything, would be refused
      // too. Both ends are allowed.
      if (!(o.latency >= 0 && o.latency <= 600)) throw Fail{where + ".latency: between 0 and 600 seconds"};
    } else {
      // An unknown field is an error, so a misspelt one does not quietly leave its default in
      // place.
      throw Fail{where + ": unknown field '" + key + "' (load, latency, view, fault)"};
    }
  }
  return o;
}

}  // namespace

std::optional<AdScript> AdScript::FromMode(std::string_view name) {
  AdScript s;
  if (name == "fill")
    s.mode_ = Mode::Fill;
  else if (name == "none")
    s.mode_ = Mode::None;
  else if (name == "flaky")
    s.mode_ = Mode::Flaky;
  else if (name == "offline") {
    // Three settings work together here: the mode makes Draw answer with errors, offline_ is what
    // offline() reports, and the last makes the secondary network's initialisation fail.
    s.mode_ = Mode::Offline;
    s.offline_ = true;
    s.secondaryInitOk_ = false;
  } else {
    return std::nullopt;
  }
  return s;
}

std::optional<AdScript> AdScript::FromJson(std::string_view text, std::string* error) {
  AdScript s;
  s.mode_ = Mode::Script;
  try {
    const json doc = json::parse(text);
    if (!doc.is_object()) throw Fail{"the script must be a JSON object"};
    for (const auto& [key, value] : doc.items()) {
      // Sits beside the networks in the script and sets only this flag: loads still follow their
      // lists, and the secondary initialisation still succeeds unless the script says "fail".
      if (key == "offline") {
        if (!value.is_boolean()) throw Fail{"offline: expected true or false"};
        s.offline_ = value.get<bool>();
        continue;
      }
      Network n;
      if (key == "primary")
        n = Network::Primary;
      else if (key == "secondary")
        n = Network::Secondary;
      else
        throw Fail{"unknown network '" + key + "' (primary, secondary, offline)"};
      if (!value.is_object()) throw Fail{key + ": expected an object of formats"};
      for (const auto& [fmt, list] : value.items()) {
        std::string where = key + "." + fmt;
        // Only the secondary network takes "init"; under "primary" it goes on to FormatNamed and
        // is refused as an unknown format.
        if (n == Network::Secondary && fmt == "init") {
          // A value that is not a text equals neither word, so this also refuses wrong types.
          if (list != "ok" && list != "fail") throw Fail{where + ": expected \"ok\" or \"fail\""};
          s.secondaryInitOk_ = list == "ok";
          continue;
        }
        auto f = FormatNamed(fmt);
        if (!f) throw Fail{"unknown format '" + where + "' (banner, interstitial, rewarded)"};
        // An empty list is refused because Next reads one as a format the script left out, which
        // would mean a fill.
        if (!list.is_array() || list.empty()) throw Fail{where + ": expected a non-empty list of outcomes"};
        // The enum values are the array indices, so they must stay within 0 to 1 for networks and
        // 0 to 2 for formats.
        auto& out = s.lists_[static_cast<std::size_t>(n)][static_cast<std::size_t>(*f)];
        for (std::size_t i = 0; i < list.size(); ++i)
          out.push_back(EntryFrom(list[i], where + "[" + std::to_string(i) + "]"));
      }
    }
  } catch (const Fail& f) {
    if (error) *error = f.what;
    return std::nullopt;
  } catch (const json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  return s;
}

std::optional<AdScript> AdScript::FromFile(const std::string& path, std::string* error) {
  std::string why;
  const std::optional<std::string> text = ReadFileBounded(path, kMaxScriptBytes, &why);
  if (!text) {
    if (error) *error = "cannot read " + why;
    return std::nullopt;
  }
  auto s = FromJson(*text, &why);
  // FromJson knows only the place inside the script, so the file's path is put in front.
  if (!s && error) *error = path + ": " + why;
  return s;
}

Outcome AdScript::Next(Network n, Format f, std::mt19937_64& rng) {
  auto ni = static_cast<std::size_t>(n), fi = static_cast<std::size_t>(f);
  const auto& list = lists_[ni][fi];
  if (mode_ == Mode::Script) {
    if (list.empty()) return Outcome{};
    // Stays on the last entry once the list is used up: with two entries, successive calls take 0,
    // 1, 1, 1.
    std::size_t i = std::min(next_[ni][fi], list.size() - 1);
    ++next_[ni][fi];
    return list[i];
  }
  return Draw(n, f, rng);
}

// The number of draws depends on mode and format: Offline takes none, and a Flaky banner takes
// fewer than a Flaky full-screen advert. The order of requests therefore matters for a repeatable
// run.
Outcome AdScript::Draw(Network, Format f, std::mt19937_64& rng) const {
  Outcome o;
  switch (mode_) {
    case Mode::Fill:
    case Mode::Script:
      o.latency = Uniform(rng, 0.3, 1.5);
      break;
    case Mode::None:
      o.load = LoadOutcome::NoFill;
      o.latency = Uniform(rng, 0.3, 1.0);
      break;
    case Mode::Offline:
      // The request never leaves the device; the error comes back at once.
      o.load = LoadOutcome::Error;
      o.latency = 0.05;
      break;
    case Mode::Flaky: {
      double r = Uniform(rng, 0, 1);
      // One draw split at 0.6 and 0.85 gives 60% fills, 25% no fills and 15% errors; 0.7, for
      // example, is a no fill.
      o.load = r < 0.6 ? LoadOutcome::Fill : r < 0.85 ? LoadOutcome::NoFill : LoadOutcome::Error;
      // Now and then a load takes longer than anyone waits for it.
      o.latency = Chance(rng, 0.1) ? Uniform(rng, 15.0, 30.0) : Uniform(rng, 0.2, 4.0);
      if (f != Format::Banner) {
        // The show failure is tried first, so a rewarded view is skipped in a quarter of the
        // remaining 90%, or 22.5% of the time. Otherwise it stays Completed.
        if (Chance(rng, 0.1))
          o.view = ViewOutcome::ShowFailed;
        else if (f == Format::Rewarded && Chance(rng, 0.25))
          o.view = ViewOutcome::Skipped;
        // And now and then one of the faults real networks have.
        double x = Uniform(rng, 0, 1);
        // The bounds add up: 4% Twice, 4% OutOfOrder, 3% Expire, 2% LostMidLoad, 3% LostMidShow
        // and 84% None; 0.12, for example, is LostMidLoad. The draw does not look at the load, so
        // a no fill can carry a fault too.
        o.fault = x < 0.04   ? Fault::Twice
                  : x < 0.08 ? Fault::OutOfOrder
                  : x < 0.11 ? Fault::Expire
                  : x < 0.13 ? Fault::LostMidLoad
                  : x < 0.16 ? Fault::LostMidShow
                             : Fault::None;
      }
      break;
    }
  }
  return o;
}

}  // namespace platform::ads
