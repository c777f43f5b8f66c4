/*
 * Builds a throwaway asset root, writes each candidate level into it and returns a request that
 * names only the folder, mode and number. So a request must be played while its Workspace lives
 * and before the same mode and number is staged again, which overwrites the file.
 */
#include "Workspace.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "game/level/LevelParser.h"

namespace levelgen {

namespace fs = std::filesystem;

Workspace::Workspace(const std::string& sourceAssets) {
  std::string pattern = (fs::temp_directory_path() / "levelgen-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern holds the real path only after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("levelgen: cannot make a temp folder");
  root_ = pattern;
  fs::create_directories(fs::path(root_) / "Level_Data");
  fs::create_directories(fs::path(root_) / "BonusLevel_Data");
  // A copy (about a megabyte): the asset scan skips linked files.
  const fs::path audio = fs::path(sourceAssets) / "audio";
  std::error_code ec;
  if (fs::is_directory(audio))
    fs::copy(audio, fs::path(root_) / "audio", fs::copy_options::recursive, ec);
}

Workspace::~Workspace() {
  std::error_code ec;
  fs::remove_all(root_, ec);
}

game::SimRequest Workspace::Stage(const game::ReadData& level, bool challenge, int number) {
  const fs::path file = challenge ? fs::path(root_) / "BonusLevel_Data" / "GeneratedChallengeLevel_0.json"
                                  : fs::path(root_) / "Level_Data" / ("GeneratedLevel_" + std::to_string(number) + ".json");
  {
    // The inner block closes the stream, so the level is written out before the request is
    // returned.
    std::ofstream out(file, std::ios::trunc);
    out << game::FormatLevel(level);
  }
  game::SimRequest req;
  req.level = challenge ? 0 : number;
  req.mode = challenge ? 1 : 0;
  req.assetRoot = root_;
  return req;
}

}  // namespace levelgen
