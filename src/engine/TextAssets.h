#pragma once
// Text assets packed with the app, read by path without extension:
// "Level_Data/GeneratedLevel_37" -> <root>/Level_Data/GeneratedLevel_37.json.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileRead.h"

namespace engine {

/// The assets folder (default: the build's copy of assets/, or --assets).
void SetAssetRoot(std::string root);
const std::string& AssetRoot();

/// The file path of a text asset, or nullopt for a path that leaves the root.
std::optional<std::string> TextAssetFile(std::string_view path);
/// The whole text of the asset, or nullopt when it is missing, unreadable, not
/// a regular file or larger than platform::kMaxTextAssetBytes (the last three logged).
std::optional<std::string> LoadTextAsset(std::string_view path);
bool TextAssetExists(std::string_view path);
/// Reads any file under the asset root (path relative, with extension), refused
/// as LoadTextAsset refuses one past maxBytes.
std::optional<std::string> ReadAssetFile(std::string_view relativePath,
                                         std::size_t maxBytes = platform::kMaxTextAssetBytes);
/// The first headBytes of such a file, refused as ReadAssetFile refuses it;
/// its size in *size.
std::optional<std::string> ReadAssetHead(std::string_view relativePath, std::size_t maxBytes, std::size_t headBytes,
                                         std::uint64_t* size);

}  // namespace engine
