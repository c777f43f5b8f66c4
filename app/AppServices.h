#pragma once
// The desktop platform services the drovix command installs, from its options.
#include <memory>
#include <string>

#include "platform/Services.h"

namespace app {

struct CommonOptions {
  std::string dataDir;    // empty: $XDG_DATA_HOME/drovix (or ~/.local/share/drovix)
  std::string assets;     // empty: the built-in asset folder
  std::string settings;   // empty: <assets>/settings.json
  bool offline = false;
  long long seed = -1;    // < 0: from the clock
  bool memoryStore = false;
};

/// Owns the services it installs; they stay installed while it lives.
class AppServices {
 public:
  /// False (with a message on stderr) when the store cannot be opened, --assets
  /// names no folder, or the --settings file cannot be read or parsed.
  bool Start(const CommonOptions& options);
  ~AppServices();
  const std::string& dataDir() const { return dataDir_; }
  /// False, with one line on stderr, when a write of the store failed during
  /// the run: progress was not saved, which must not pass as success.
  bool CheckSaved(const char* command) const;

 private:
  std::unique_ptr<platform::KeyValueStore> store_;
  std::unique_ptr<platform::Settings> settings_;
  platform::SystemClock clock_;
  std::unique_ptr<platform::FixedReachability> reachability_;
  platform::XdgUrlOpener opener_;
  platform::RecordingHaptics haptics_;
  // The image cache uses the HTTP client and the decoder: it goes first.
  std::unique_ptr<platform::HttpClient> http_;
  std::unique_ptr<platform::ImageDecoder> decoder_;
  std::unique_ptr<platform::ImageCache> images_;
  std::unique_ptr<platform::NotificationService> notifications_;
  std::string dataDir_;
};

/// The icon cache of pictures and windows: files under dataDir, checked by the
/// decoder. In the browser it also draws download sprites from dataDir; on the
/// desktop the front end's drawDownloadsFrom does (app/Modules.h).
std::unique_ptr<platform::ImageCache> MakeIconCache(const std::string& dataDir, platform::HttpClient& http,
                                                    platform::ImageDecoder& decoder);
/// SDL2_image's picture check (on the desktop, loaded at the first picture).
std::unique_ptr<platform::ImageDecoder> MakeImageDecoder();
/// The network client: libcurl's (on the desktop, loaded at the first request);
/// the offline stand-in in the browser.
std::unique_ptr<platform::HttpClient> MakeNetwork();

/// The data folder the options name.
std::string ResolveDataDir(const std::string& option);
/// Applies --assets (or the built-in folder) and --seed.
void ApplyAssetsAndSeed(const CommonOptions& options);

}  // namespace app
