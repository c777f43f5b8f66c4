#pragma once
// Reading a whole file with a size limit. Every file the game and the command
// read whole (settings, level files, clip infos, clips, advert scripts) goes
// through here, so a named pipe, a device or a huge file is refused at once
// instead of hanging the reader or eating memory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

/// Sizes of what is read whole. A shipped level is under 4 KiB, a clip info
/// under 1 KiB, the longest clip under 1 MiB.
inline constexpr std::size_t kMaxSettingsBytes = 1u << 20;   // 1 MiB
inline constexpr std::size_t kMaxTextAssetBytes = 1u << 20;  // levels, clip infos, labelled JSON
inline constexpr std::size_t kMaxClipBytes = 16u << 20;      // WAV clips
inline constexpr std::size_t kMaxScriptBytes = 1u << 20;     // --ads FILE

/// The whole content of path when it is a regular file of at most maxBytes.
/// Otherwise nullopt with a one-line reason in *error ("not a regular file",
/// "larger than N bytes", the system's message). Opens without blocking, so a
/// FIFO never waits for a writer; a file that grows past maxBytes while being
/// read is refused too.
std::optional<std::string> ReadFileBounded(const std::string& path, std::size_t maxBytes,
                                           std::string* error = nullptr);

/// The first headBytes of path (fewer when the file is shorter), refused as
/// ReadFileBounded refuses: not a regular file, or larger than maxBytes. The
/// file's size goes to *size. For files whose head says what is needed (a
/// clip's length) without reading the rest.
std::optional<std::string> ReadFileHead(const std::string& path, std::size_t maxBytes, std::size_t headBytes,
                                        std::uint64_t* size, std::string* error = nullptr);

}  // namespace platform
