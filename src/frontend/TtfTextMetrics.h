#pragma once
// Real text widths for layout (preferred widths, best fit), measured with the
// UI font. Install with engine::SetTextMetrics when a front end exists.
#include <string_view>

#include "engine/ui/Widgets.h"

namespace frontend {

class TtfTextMetrics final : public engine::TextMetrics {
 public:
  /// Width in canvas units of text at fontSize canvas units; the widest line
  /// when the text has several. Linear in fontSize. Without a font file it
  /// falls back to the fixed estimate of 0.55 × fontSize per character.
  float Width(std::string_view text, int fontSize, bool bold) override;
  /// Whether widths come from the font (false: the fallback estimate).
  bool usesFont();
};

}  // namespace frontend
