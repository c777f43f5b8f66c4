#include "frontend/TtfTextMetrics.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <string>

#include "frontend/Fonts.h"

namespace frontend {

bool TtfTextMetrics::usesFont() { return Fonts::Shared().Metric(false) != nullptr; }

float TtfTextMetrics::Width(std::string_view text, int fontSize, bool bold) {
  TTF_Font* font = Fonts::Shared().Metric(bold);
  if (!font) return engine::FixedTextMetrics().Width(text, fontSize, bold);
  // Measured unhinted at one reference size and scaled, so widths are
  // proportional to the size and the same on every screen.
  int widest = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    int w = 0, h = 0;
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
    start = end + 1;
  }
  return static_cast<float>(widest) * static_cast<float>(fontSize) / static_cast<float>(Fonts::kMetricSize);
}

}  // namespace frontend
