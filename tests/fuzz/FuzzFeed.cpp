// A cached feed and icon names of any bytes (they come from a web service):
// reading the feed never crashes and keeps only whole entries, and every icon
// name maps to a plain file name inside the cache folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "game/promo/MoreGameAdManager.h"
#include "platform/ImageCache.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace {
std::unique_ptr<platform::KeyValueStore>& Store() {
  static std::unique_ptr<platform::KeyValueStore> store;
  return store;
}

bool PlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetLogSink([](platform::LogLevel, std::string_view, std::string_view) {});
  Store() = platform::MakeMemoryStore();
  platform::Services s;
  s.store = Store().get();
  platform::Install(s);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  game::MoreGameAdManager::SetSavedMoreGamesAdData(text);
  for (const auto& game : game::MoreGameAdManager::ProcessJson())
    if (!PlainFileName(platform::CacheFileName(game.IconImageLink))) std::abort();
  if (!PlainFileName(platform::CacheFileName(text))) std::abort();
  return 0;
}
