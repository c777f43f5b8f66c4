#pragma once
// The platform services the game reaches, installed once at start-up by the app
// (or by a test). Game code reads them through platform::Get().
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/ImageCache.h"
#include "platform/KeyValueStore.h"
#include "platform/Notifications.h"
#include "platform/Settings.h"
#include "platform/Share.h"

namespace platform {

namespace ads {
class AdNetworks;
}

struct AppInfo {
  std::string productName = "Drovix";
  std::string version = "1.0.0";
  std::string packageId = "com.drovix.game";
  std::string platform = "Linux";  // "Android" on Android builds
};

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual bool IsReachable() = 0;
};

/// Desktop: reachable unless started with --offline. Also the test double.
class FixedReachability final : public Reachability {
 public:
  explicit FixedReachability(bool reachable) : reachable_(reachable) {}
  bool IsReachable() override { return reachable_; }
  void Set(bool reachable) { reachable_ = reachable; }

 private:
  bool reachable_;
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Hands the URL to the system; false (logged) when that failed.
  virtual bool Open(const std::string& url) = 0;
};

/// True for the URLs XdgUrlOpener passes on: an http://, https:// or mailto:
/// scheme (any case), something after it, and no control characters.
bool IsOpenableUrl(std::string_view url);

/// Starts xdg-open with an argument vector (never a shell). Only http, https and
/// mailto URLs are passed on.
class XdgUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url) override;
};

class RecordingUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

class Haptics {
 public:
  virtual ~Haptics() = default;
  /// One short emphasis pulse; amplitude and frequency 0..1.
  virtual void Pulse(float amplitude, float frequency) = 0;
};

/// Keeps the latest pulses (at most kKept, the oldest half dropped when full)
/// and counts them all, so a long run does not grow.
class RecordingHaptics final : public Haptics {
 public:
  struct PulseRecord { float amplitude, frequency; };
  static constexpr std::size_t kKept = 1024;
  void Pulse(float amplitude, float frequency) override {
    if (pulses.size() >= kKept) pulses.erase(pulses.begin(), pulses.begin() + kKept / 2);
    pulses.push_back({amplitude, frequency});
    ++total;
  }
  std::vector<PulseRecord> pulses;
  std::size_t total = 0;
};

struct Services {
  KeyValueStore* store = nullptr;
  Settings* settings = nullptr;
  Clock* clock = nullptr;
  Reachability* reachability = nullptr;
  UrlOpener* urlOpener = nullptr;
  Haptics* haptics = nullptr;
  Share* share = nullptr;
  ads::AdNetworks* ads = nullptr;  // the two ad network SDKs (platform/ads/AdsSdk.h)
  HttpClient* http = nullptr;
  ImageCache* images = nullptr;
  NotificationService* notifications = nullptr;
  AppInfo appInfo;
  std::function<void()> quit;  // asks the app to quit at the end of the frame
};

/// Installs services for its lifetime and puts the previous ones back after.
class ScopedServices {
 public:
  explicit ScopedServices(const Services& replacement);
  ~ScopedServices();
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  Services saved_;
};

/// The installed services. Before Install, and for any pointer left null by it,
/// process-lifetime defaults stand in: a memory store, empty settings, the
/// system clock, reachable, recording URL opener and haptics, a logging
/// share, simulated ad networks that never fill, an offline HTTP client, no
/// image cache, notifications kept in the installed store, a no-op quit.
/// Installed objects must outlive their use through Get().
Services& Get();
void Install(const Services& services);

}  // namespace platform
