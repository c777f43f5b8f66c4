#include "platform/Services.h"

#include "platform/Log.h"
#include "platform/ads/SimulatedAds.h"

namespace platform {
namespace {

struct Defaults {
  std::unique_ptr<KeyValueStore> store = MakeMemoryStore();
  Settings settings;
  SystemClock clock;
  FixedReachability reachability{true};
  RecordingUrlOpener urlOpener;
  RecordingHaptics haptics;
  LoggingShare share;
  // The result of FromMode is dereferenced directly, so the mode named here has to be one it
  // accepts.
  ads::SimulatedAds ads{*ads::AdScript::FromMode("none"), 1};
  OfflineHttpClient http;
  NoImageCache images;
  StoreNotificationService notifications;
};

// Never destroyed, so code running during exit still finds live defaults.
Defaults& TheDefaults() {
  static Defaults* defaults = new Defaults;
  return *defaults;
}

// Fills only empty slots. The defaults are shared, so values written to the default store are
// still there after another Install.
Services WithDefaults(Services s) {
  Defaults& d = TheDefaults();
  if (s.store == nullptr) s.store = d.store.get();
  if (s.settings == nullptr) s.settings = &d.settings;
  if (s.clock == nullptr) s.clock = &d.clock;
  if (s.reachability == nullptr) s.reachability = &d.reachability;
  if (s.urlOpener == nullptr) s.urlOpener = &d.urlOpener;
  if (s.haptics == nullptr) s.haptics = &d.haptics;
  if (s.share == nullptr) s.share = &d.share;
  if (s.ads == nullptr) s.ads = &d.ads;
  if (s.http == nullptr) s.http = &d.http;
  if (s.images == nullptr) s.images = &d.images;
  if (s.notifications == nullptr) s.notifications = &d.notifications;
  if (!s.quit) s.quit = [] { LogInfo("APP", "quit requested but no app is installed"); };
  return s;
}

Services& Installed() {
  static Services* services = new Services(WithDefaults({}));
  return *services;
}

}  // namespace

Services& Get() { return Installed(); }

// Assigns into the same object, so references from Get stay valid and see the new pointers. A slot
// left null returns to its default, not to the service installed before.
void Install(const Services& services) { Installed() = WithDefaults(services); }

ScopedServices::ScopedServices(const Services& replacement) : saved_(Get()) { Install(replacement); }

// Nested scopes must end in reverse order, since each puts back what it found at its start.
ScopedServices::~ScopedServices() { Install(saved_); }

}  // namespace platform
