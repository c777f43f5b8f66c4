/*
 * Puts the share text on SDL's clipboard, up to its first null character, ignores the title, and
 * turns SDL's error code into a ShareResult.
 */
#include "frontend/ClipboardShare.h"

#include <SDL.h>

#include "platform/Log.h"

namespace frontend {

platform::ShareResult ClipboardShare::ShareText(const std::string& text, const std::string&) {
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    platform::LogWarning("SHARE", std::string("cannot copy the share text to the clipboard: ") + SDL_GetError());
    return platform::ShareResult::Unavailable;
  }
  return platform::ShareResult::Copied;
}

}  // namespace frontend
