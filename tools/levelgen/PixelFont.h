#pragma once
// A 5 x 7 pixel font for the tool's charts: digits, capital letters (small
// ones are drawn as capitals) and the punctuation labels need.
#include <cstdint>
#include <string_view>
#include <vector>

namespace levelgen {

/// An RGB image, rows top down, for charts.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel
  Image(int w, int h, std::uint32_t fill);
  /// Sets one pixel (0xRRGGBB); outside the image it does nothing.
  void Set(int x, int y, std::uint32_t colour);
  void Fill(int x0, int y0, int x1, int y1, std::uint32_t colour);  // inclusive corners, clipped
};

inline constexpr int kGlyphWidth = 5, kGlyphHeight = 7, kGlyphAdvance = 6;

/// Draws `text` with its top left at (x, y), each font pixel `scale` pixels
/// square; characters the font lacks are left blank. Returns the width drawn.
int DrawText(Image& image, int x, int y, std::string_view text, std::uint32_t colour, int scale = 1);
/// The width DrawText would take.
int TextWidth(std::string_view text, int scale = 1);

}  // namespace levelgen
