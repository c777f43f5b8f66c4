#pragma once
// PNG files from raw pixels, for the tool's pictures and charts: stored
// (uncompressed) deflate blocks, so no codec library is needed.
#include <cstdint>
#include <string>
#include <vector>

namespace levelgen {

/// Writes `rgb` (width x height pixels, 3 bytes each, rows top down) as an
/// 8-bit RGB PNG. False when the file cannot be written or the sizes disagree.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace levelgen
