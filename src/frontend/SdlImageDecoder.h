#pragma once
// The image cache's check that a download is a picture: SDL2_image decodes it.
#include <string>

#include "platform/ImageCache.h"

namespace frontend {

/// PNG and JPEG only, at most 4096 pixels a side.
class SdlImageDecoder final : public platform::ImageDecoder {
 public:
  std::optional<platform::ImageInfo> Decode(std::string_view bytes) override;
  /// Decodes, scales down (linear filter) and encodes as PNG in memory.
  std::optional<std::string> Shrink(std::string_view bytes, int maxSide) override;
};

}  // namespace frontend
