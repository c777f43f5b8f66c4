/*
 * Turns asset paths into files under one shared root folder and reads them with a size limit. The
 * public readers first pass the path through one textual check, then join it to the root, so a
 * rejected path never touches the disk. Failure comes back as nullopt, and a warning is logged
 * only when the file exists but could not be read.
 */
#include "engine/TextAssets.h"

#include <filesystem>

#include "platform/FileRead.h"
#include "platform/Log.h"

namespace engine {

namespace {
std::string& Root() {
  static std::string root = "assets";
  return root;
}

// Asset paths come from code and data; keep them inside the root all the same.
bool IsSafeRelative(std::string_view p) {
  // A backslash is refused outright because some platforms treat it as a separator and others as
  // part of a name.
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
  std::filesystem::path path{std::string(p)};
  // Compares whole path components, so "a..b/c" passes while "Level_Data/../x" is refused.
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

std::optional<std::string> ReadWhole(const std::string& file, std::size_t maxBytes) {
  std::string error;
  auto text = platform::ReadFileBounded(file, maxBytes, &error);
  // A missing file is the caller's to report (a fallback level, a missing clip);
  // anything else would pass unexplained.
  std::error_code ec;
  if (!text && std::filesystem::exists(file, ec)) platform::LogWarning("ASSETS", "cannot read " + error);
  return text;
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
  return ReadWhole(*file, platform::kMaxTextAssetBytes);
}

bool TextAssetExists(std::string_view path) {
  auto file = TextAssetFile(path);
  std::error_code ec;
  // The error_code overload reports failure as false instead of throwing. Size is not looked at,
  // so an asset that exists here can still be refused by LoadTextAsset.
  return file && std::filesystem::is_regular_file(*file, ec);
}

std::optional<std::string> ReadAssetHead(std::string_view relativePath, std::size_t maxBytes, std::size_t headBytes,
                                         std::uint64_t* size) {
  if (!IsSafeRelative(relativePath)) return std::nullopt;
  const std::string file = Root() + "/" + std::string(relativePath);
  std::string error;
  auto head = platform::ReadFileHead(file, maxBytes, headBytes, size, &error);
  std::error_code ec;
  if (!head && std::filesystem::exists(file, ec)) platform::LogWarning("ASSETS", "cannot read " + error);
  return head;
}

std::optional<std::string> ReadAssetFile(std::string_view relativePath, std::size_t maxBytes) {
  if (!IsSafeRelative(relativePath)) return std::nullopt;
  return ReadWhole(Root() + "/" + std::string(relativePath), maxBytes);
}

}  // namespace engine
