/*
 * Turns the common command-line options into a running set of platform services. Start checks the
 * asset folder, seeds the random source, opens the store and reads the settings, then builds the
 * network side and hands raw pointers to platform::Install as its last act. The AppServices object
 * keeps ownership, so it must outlive whatever uses the services, and its destructor puts an empty
 * set in their place. CheckSaved is meant for the end of a run, when the store's count of failed
 * writes is final.
 */
#include "AppServices.h"

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "OptionChecks.h"
#include "engine/Random.h"
#include "engine/TextAssets.h"
#include "platform/Log.h"

#ifdef __EMSCRIPTEN__
#include "frontend/SdlImageDecoder.h"
#include "frontend/SpriteStore.h"
#else
#include "Modules.h"
#endif

namespace app {

std::string ResolveDataDir(const std::string& option) {
  // The first non-empty source wins: the option, XDG_DATA_HOME, HOME, then a folder under the
  // working directory. A variable that is set but empty counts as unset.
  if (!option.empty()) return option;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/drovix";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/drovix";
  return "./drovix-data";
}

void ApplyAssetsAndSeed(const CommonOptions& o) {
  engine::SetAssetRoot(o.assets.empty() ? DROVIX_DEFAULT_ASSETS : o.assets);
  // A negative seed takes the steady clock's tick count, so such runs differ; zero is a valid
  // fixed seed.
  auto seed = o.seed >= 0 ? static_cast<std::uint64_t>(o.seed)
                          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::SharedRandom().Seed(seed);
}

#ifdef __EMSCRIPTEN__
// The page links the front end in: pictures are checked and drawn at once.
std::unique_ptr<platform::ImageDecoder> MakeImageDecoder() { return std::make_unique<frontend::SdlImageDecoder>(); }

std::unique_ptr<platform::ImageCache> MakeIconCache(const std::string& dataDir, platform::HttpClient& http,
                                                    platform::ImageDecoder& decoder) {
  frontend::SetDefaultSpriteResolver(frontend::DownloadSpriteResolver(dataDir));
  return platform::MakeDiskImageCache(dataDir, http, decoder);
}

std::unique_ptr<platform::HttpClient> MakeNetwork() { return platform::MakeNetworkHttpClient(); }
#else
// The front end and libcurl are modules, loaded by the first picture or
// request (most runs make none); whoever draws sets the sprite source.
std::unique_ptr<platform::ImageDecoder> MakeImageDecoder() { return MakeLazyImageDecoder(); }

std::unique_ptr<platform::ImageCache> MakeIconCache(const std::string& dataDir, platform::HttpClient& http,
                                                    platform::ImageDecoder& decoder) {
  return platform::MakeDiskImageCache(dataDir, http, decoder);
}

std::unique_ptr<platform::HttpClient> MakeNetwork() { return MakeNetworkClient(); }
#endif

bool AppServices::Start(const CommonOptions& o) {
  if (!CheckAssetsFolder(o, "play")) return false;
  ApplyAssetsAndSeed(o);
  dataDir_ = ResolveDataDir(o.dataDir);
  store_ = o.memoryStore ? platform::MakeMemoryStore() : platform::OpenSqliteStore(dataDir_ + "/prefs.sqlite3");
  if (!store_) {
    std::cerr << "drovix: cannot open the store in " << dataDir_ << "\n";
    return false;
  }
  // AssetRoot() was set by ApplyAssetsAndSeed above, so --assets also moves the default settings
  // file. Reading it earlier would miss the option.
  std::string settingsPath = o.settings.empty() ? engine::AssetRoot() + "/settings.json" : o.settings;
  std::string error;
  auto loaded = platform::Settings::LoadFile(settingsPath, &error);
  // A file named on the command line must be used; the shipped default may be absent.
  if (!loaded && !o.settings.empty()) {
    std::cerr << "drovix: cannot use the settings file: " << error << "\n";
    return false;
  }
  if (!loaded) platform::LogWarning("SETTINGS", "cannot read " + settingsPath + ": " + error + "; using none");
  settings_ = std::make_unique<platform::Settings>(loaded ? std::move(*loaded) : platform::Settings{});
  reachability_ = std::make_unique<platform::FixedReachability>(!o.offline);

  http_ = o.offline ? std::make_unique<platform::OfflineHttpClient>() : MakeNetwork();
  decoder_ = MakeImageDecoder();
  // The cache is given references to the client and the decoder, so both must be built before it.
  images_ = MakeIconCache(dataDir_, *http_, *decoder_);
  notifications_ = std::make_unique<platform::StoreNotificationService>(store_.get());

  platform::Services s;
  s.store = store_.get();
  s.settings = settings_.get();
  s.clock = &clock_;
  s.reachability = reachability_.get();
  s.urlOpener = &opener_;
  s.haptics = &haptics_;
  s.http = http_.get();
  s.images = images_.get();
  s.notifications = notifications_.get();
  s.appInfo.version = DROVIX_VERSION;
  // Without this key the package id keeps the default of AppInfo.
  if (settings_->Has("packageId")) s.appInfo.packageId = settings_->Get("packageId");
  // Installing comes after each check that can fail, so a Start that returns false has installed
  // nothing.
  platform::Install(s);
  return true;
}

bool AppServices::CheckSaved(const char* command) const {
  // A missing store, as after a failed Start, counts as no failed writes.
  const std::uint64_t failed = store_ ? store_->FailedWrites() : 0;
  if (failed == 0) return true;
  std::cerr << "drovix " << command << ": progress was not saved: " << failed << " write"
            << (failed == 1 ? "" : "s") << " to " << dataDir_ << "/prefs.sqlite3 failed (see the STORE line above)\n";
  return false;
}

// The body runs before the members are destroyed, so the installed pointers are cleared while
// their targets still exist.
AppServices::~AppServices() {
  // Nothing may use the services once they are gone.
  platform::Install(platform::Services{});
}

}  // namespace app
