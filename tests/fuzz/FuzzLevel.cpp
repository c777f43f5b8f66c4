// Level text as an attacker or a broken tool might write it: parsing never
// crashes, a record that validates writes out and reads back the same, and
// loading always ends with a record construction can build.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/level/LevelParser.h"
#include "game/level/LevelSelect.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetLogSink([](platform::LogLevel, std::string_view, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const game::LevelParseResult parsed = game::ParseLevel(text, "fuzz");
  if (parsed.ok && game::ValidateLevel(parsed.data).empty()) {
    const game::LevelParseResult again = game::ParseLevel(game::FormatLevel(parsed.data), "fuzz");
    if (!again.ok || !again.warnings.empty() || !(again.data == parsed.data)) std::abort();
  }
  const game::LevelLoad load = game::LoadLevelWithFallback(
      0, "Level_Data/GeneratedLevel_2", [&](const std::string& path) -> std::optional<std::string> {
        if (path == "Level_Data/GeneratedLevel_2") return text;
        return std::nullopt;  // no fallback file either: the built-in level
      });
  if (!game::ValidateLevel(load.data).empty()) std::abort();
  return 0;
}
