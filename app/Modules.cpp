#include "Modules.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/Http.h"
#include "platform/ImageCache.h"
#include "platform/Log.h"

// The browser build, and programs that link the front end in (benchmarks),
// take the tables straight; the drovix command loads its modules.
#if defined(__EMSCRIPTEN__) || defined(DROVIX_LINKED_MODULES)
#define DROVIX_MODULES_LINKED 1
#else
#include <dlfcn.h>
#endif

namespace app {

namespace {

#ifdef DROVIX_MODULES_LINKED
const FrontendParts* LoadFrontend() { return drovix_frontend_parts(); }
const AudioParts* LoadAudio() { return drovix_audio_parts(); }
#ifdef __EMSCRIPTEN__
const NetParts* LoadNet() { return nullptr; }  // no libcurl in the browser
#else
const NetParts* LoadNet() { return drovix_net_parts(); }
#endif
#else
// Beside the executable, unless DROVIX_MODULE_DIR names another folder.
std::string ModuleDir() {
  if (const char* dir = std::getenv("DROVIX_MODULE_DIR"); dir && *dir) return dir;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

// The module stays loaded for the rest of the process: its code and statics
// are in use until exit.
template <class Parts>
const Parts* Load(const char* subsystem, const char* file, const char* entry, int scope = RTLD_LOCAL) {
  const std::string path = ModuleDir() + "/" + file;
  void* handle = dlopen(path.c_str(), RTLD_NOW | scope);
  if (!handle) {
    const char* why = dlerror();
    platform::LogWarning(subsystem, std::string("cannot load ") + file + ": " + (why ? why : "unknown error"));
    return nullptr;
  }
  using Entry = const Parts* (*)();
  auto get = reinterpret_cast<Entry>(dlsym(handle, entry));
  if (!get) {
    platform::LogWarning(subsystem, std::string(file) + " has no " + entry);
    return nullptr;
  }
  return get();
}

// Global: the audio module uses the front end's helpers (WarnOnce), so it is
// loaded after the front end and takes them from it.
const FrontendParts* LoadFrontend() {
  return Load<FrontendParts>("FRONTEND", "drovix-frontend.so", "drovix_frontend_parts", RTLD_GLOBAL);
}
const AudioParts* LoadAudio() {
  if (!Frontend()) return nullptr;
  return Load<AudioParts>("AUDIO", "drovix-audio.so", "drovix_audio_parts");
}
const NetParts* LoadNet() { return Load<NetParts>("HTTP", "drovix-net.so", "drovix_net_parts"); }
#endif

const NetParts* Net() {
  static const NetParts* parts = LoadNet();
  return parts;
}

// Send and Pump come from the main thread only (platform/Http.h), so the
// first Send may load the module without a lock.
class LazyNetworkClient final : public platform::HttpClient {
 public:
  void Send(platform::HttpRequest request, platform::HttpCallback done) override {
    if (!inner_) {
      const NetParts* net = Net();
      inner_ = net ? net->client() : nullptr;
      if (!inner_) {
#ifndef __EMSCRIPTEN__
        platform::LogWarning("HTTP", "no network client: requests fail as offline ones do");
#endif
        inner_ = std::make_unique<platform::OfflineHttpClient>();
      }
    }
    inner_->Send(std::move(request), std::move(done));
  }
  void Pump() override {
    if (inner_) inner_->Pump();
  }
  int InFlight() const override { return inner_ ? inner_->InFlight() : 0; }

 private:
  std::unique_ptr<platform::HttpClient> inner_;
};

// Decode runs on the image cache's thread, one call at a time; the loader's
// static is thread-safe.
class LazyImageDecoder final : public platform::ImageDecoder {
 public:
  std::optional<platform::ImageInfo> Decode(std::string_view bytes) override {
    platform::ImageDecoder* d = Inner();
    return d ? d->Decode(bytes) : std::nullopt;
  }
  std::optional<std::string> Shrink(std::string_view bytes, int maxSide) override {
    platform::ImageDecoder* d = Inner();
    return d ? d->Shrink(bytes, maxSide) : std::nullopt;
  }

 private:
  platform::ImageDecoder* Inner() {
    if (!tried_) {
      tried_ = true;
      if (const FrontendParts* f = Frontend()) inner_ = f->imageDecoder();
      if (!inner_) platform::LogWarning("IMAGES", "no picture decoder: downloaded icons are not shown");
    }
    return inner_.get();
  }
  bool tried_ = false;
  std::unique_ptr<platform::ImageDecoder> inner_;
};

}  // namespace

const FrontendParts* Frontend() {
  static const FrontendParts* parts = LoadFrontend();
  return parts;
}

std::shared_ptr<engine::AudioDevice> OpenMixerAudio() {
  static const AudioParts* parts = LoadAudio();
  if (!parts) {
    platform::LogWarning("AUDIO", "playing without sound");
    return nullptr;
  }
  return parts->open();
}

std::unique_ptr<platform::HttpClient> MakeNetworkClient() { return std::make_unique<LazyNetworkClient>(); }

std::unique_ptr<platform::ImageDecoder> MakeLazyImageDecoder() { return std::make_unique<LazyImageDecoder>(); }

}  // namespace app
