// A prefs file of any bytes: opening it never crashes (a bad file is moved
// aside and what can be read is kept), every stored value decodes, and the
// store it gives back takes writes and reads them back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"

namespace {
std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetLogSink([](platform::LogLevel, std::string_view, std::string_view) {});
  namespace fs = std::filesystem;
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  Folder() = base / ("drovix-fuzz-store-" + std::to_string(getpid()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  fs::create_directories(Folder(), ec);
  const std::string path = (Folder() / "prefs.sqlite3").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    auto store = platform::OpenSqliteStore(path, 0);
    if (!store) return 0;
    for (const std::string& key : store->Keys()) {
      if (!store->HasKey(key)) std::abort();  // what Keys lists is there
      (void)store->Get(key);
      (void)platform::ReadInt(*store, key, -1);
      (void)platform::ReadString(*store, key, "d");
    }
    if (store->SetInt("fuzz.n", 7) && platform::ReadInt(*store, "fuzz.n", 0) != 7) std::abort();
    if (store->SetString("fuzz.s", "x") && platform::ReadString(*store, "fuzz.s", "") != "x") std::abort();
  }
  fs::remove_all(Folder(), ec);
  return 0;
}
