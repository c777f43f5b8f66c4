#pragma once
// Sharing on the desktop: there is no share sheet, so the text goes to the
// clipboard (SDL's, which needs the video subsystem: install it while a
// window is open).
#include "platform/Share.h"

namespace frontend {

class ClipboardShare final : public platform::Share {
 public:
  /// Copied on success; Unavailable (logged) when SDL refuses.
  platform::ShareResult ShareText(const std::string& text, const std::string& title) override;
};

}  // namespace frontend
