#pragma once
// A picture's size read from its header alone (PNG IHDR, JPEG SOF), so that a
// file claiming an enormous size is refused before anything is decoded or
// allocated for its pixels.
#include <optional>
#include <string_view>

namespace platform {

/// The largest side of a picture the game decodes, in pixels.
inline constexpr int kMaxImageSide = 4096;

struct ImageHeader {
  enum class Kind { Png, Jpeg };
  Kind kind = Kind::Png;
  int width = 0, height = 0;
};

/// The kind and size a PNG or JPEG declares in its header; nullopt for other
/// bytes, a header cut short, or a side of 0. Reads only the header: a JPEG's
/// segments are walked up to its frame header (SOF), never past the bytes given.
std::optional<ImageHeader> ReadImageHeader(std::string_view bytes);

/// ReadImageHeader, and both sides at most maxSide.
std::optional<ImageHeader> AcceptableImageHeader(std::string_view bytes, int maxSide = kMaxImageSide);

}  // namespace platform
