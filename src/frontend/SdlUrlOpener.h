#pragma once
// The URL opener through SDL_OpenURL: the browser opens a new tab, the
// desktop its default handler. Only the URLs IsOpenableUrl accepts are passed.
#include "platform/Services.h"

namespace frontend {

class SdlUrlOpener final : public platform::UrlOpener {
 public:
  /// False (logged) for a refused URL or when SDL cannot open it.
  bool Open(const std::string& url) override;
};

}  // namespace frontend
