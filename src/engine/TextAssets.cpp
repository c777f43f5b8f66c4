/*
 * Maps relative asset paths to files under one process-wide root and reads them whole. Paths are
 * checked before they are joined to the root, and a refused path ends the lookup there.
 */
#include "engine/TextAssets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
std::string& Root() {
  static std::string root = "assets";
  return root;
}

// Asset paths come from code and data; keep them inside the root all the same.
bool IsSafeRelative(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
  std::filesystem::path path{std::string(p)};
  // The test goes by path component, so "a/../b" is refused while "a..b" passes.
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

std::optional<std::string> ReadWhole(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // Copying an empty file sets the fail bit on ss, not on in, so it yields an empty string and not
  // nullopt.
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}
}  // namespace

void SetAssetRoot(std::string root) { Root() = std::move(root); }
const std::string& AssetRoot() { return Root(); }

std::optional<std::string> TextAssetFile(std::string_view path) {
  if (!IsSafeRelative(path)) return std::nullopt;
  return Root() + "/" + std::string(path) + ".json";
}

std::optional<std::string> LoadTextAsset(std::string_view path) {
  auto file = TextAssetFile(path);
  if (!file) return std::nullopt;
  return ReadWhole(*file);
}

bool TextAssetExists(std::string_view path) {
  auto file = TextAssetFile(path);
  // With an error code, is_regular_file returns false on a failed lookup, where the other overload
  // would throw.
  std::error_code ec;
  return file && std::filesystem::is_regular_file(*file, ec);
}

std::optional<std::string> ReadAssetFile(std::string_view relativePath) {
  if (!IsSafeRelative(relativePath)) return std::nullopt;
  return ReadWhole(Root() + "/" + std::string(relativePath));
}

}  // namespace engine
