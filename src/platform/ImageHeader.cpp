#include "platform/ImageHeader.h"

#include <cstdint>

namespace platform {
namespace {

std::uint32_t Big(std::string_view b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

std::optional<ImageHeader> Sized(ImageHeader::Kind kind, std::uint32_t w, std::uint32_t h) {
  // PNG allows up to 2^31 - 1; anything beyond int is refused with the rest.
  if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
  return ImageHeader{kind, static_cast<int>(w), static_cast<int>(h)};
}

std::optional<ImageHeader> Png(std::string_view b) {
  // Signature, then the first chunk must be IHDR of 13 bytes: width, height.
  constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
  if (b.size() < 24 || b.substr(0, 8) != kSignature) return std::nullopt;
  if (Big(b, 8, 4) != 13 || b.substr(12, 4) != "IHDR") return std::nullopt;
  return Sized(ImageHeader::Kind::Png, Big(b, 16, 4), Big(b, 20, 4));
}

bool IsFrameHeader(unsigned char m) {
  // SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

std::optional<ImageHeader> Jpeg(std::string_view b) {
  if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8)
    return std::nullopt;
  std::size_t at = 2;
  while (at + 1 < b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
    const auto marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    at += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;           // end or scan before a frame header
    if (at + 2 > b.size()) return std::nullopt;
    const std::uint32_t length = Big(b, at, 2);
    if (length < 2) return std::nullopt;
    if (IsFrameHeader(marker)) {
      // length, precision, height, width
      if (length < 7 || at + 7 > b.size()) return std::nullopt;
      return Sized(ImageHeader::Kind::Jpeg, Big(b, at + 5, 2), Big(b, at + 3, 2));
    }
    at += length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageHeader> ReadImageHeader(std::string_view bytes) {
  if (auto png = Png(bytes)) return png;
  return Jpeg(bytes);
}

std::optional<ImageHeader> AcceptableImageHeader(std::string_view bytes, int maxSide) {
  auto header = ReadImageHeader(bytes);
  if (!header || header->width > maxSide || header->height > maxSide) return std::nullopt;
  return header;
}

}  // namespace platform
