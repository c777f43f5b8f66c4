#pragma once
// Picture bytes for the image cache's tests: a PNG header that declares any
// size, followed by whatever the test wants, and a decoder double that takes
// the header's word for it and records the threads it was called on.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ImageCache.h"
#include "platform/ImageHeader.h"

namespace testsupport {

/// The PNG signature and an IHDR chunk for width x height (8-bit RGBA), then tail.
inline std::string FakePng(std::uint32_t width, std::uint32_t height, std::string_view tail = {}) {
  std::string b("\x89PNG\r\n\x1a\n", 8);
  auto be = [&b](std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xff);
  };
  be(13);
  b += "IHDR";
  be(width);
  be(height);
  b += std::string("\x08\x06\x00\x00\x00", 5);
  be(0);  // CRC: no reader here checks it
  b += tail;
  return b;
}

/// Stands in for SDL2_image: any bytes with a readable PNG or JPEG header are
/// a picture of the declared size, unless they contain "undecodable".
class RecordingDecoder final : public platform::ImageDecoder {
 public:
  std::optional<platform::ImageInfo> Decode(std::string_view bytes) override {
    {
      std::lock_guard lock(mutex_);
      threads_.push_back(std::this_thread::get_id());
    }
    ++calls;
    auto header = platform::ReadImageHeader(bytes);
    if (!header || bytes.find("undecodable") != std::string_view::npos) return std::nullopt;
    return platform::ImageInfo{header->width, header->height};
  }
  /// A large picture shrinks to a fake one of the kept side, in shape.
  std::optional<std::string> Shrink(std::string_view bytes, int maxSide) override {
    auto header = platform::ReadImageHeader(bytes);
    if (!header || (header->width <= maxSide && header->height <= maxSide)) return std::nullopt;
    const double k = static_cast<double>(maxSide) / std::max(header->width, header->height);
    ++shrinks;
    return FakePng(static_cast<std::uint32_t>(header->width * k), static_cast<std::uint32_t>(header->height * k), "shrunk");
  }
  std::atomic<int> shrinks{0};
  /// Threads Decode ran on, one entry per call.
  std::vector<std::thread::id> threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }
  std::atomic<int> calls{0};

 private:
  std::mutex mutex_;
  std::vector<std::thread::id> threads_;
};

}  // namespace testsupport
