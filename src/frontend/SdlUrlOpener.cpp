/*
 * Hands a URL to SDL only after IsOpenableUrl has accepted it; a refusal and a failed open are
 * both logged and return false.
 */
#include "frontend/SdlUrlOpener.h"

#include <SDL.h>

#include "platform/Log.h"

namespace frontend {

bool SdlUrlOpener::Open(const std::string& url) {
  if (!platform::IsOpenableUrl(url)) {
    platform::LogWarning("URL", "refused to open a URL that is not http, https or mailto: " + url);
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    platform::LogError("URL", std::string("cannot open ") + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace frontend
