/*
 * Answers each share request with Unavailable and logs only the text's length, not its content.
 */
#include "platform/Share.h"

#include "platform/Log.h"

namespace platform {

ShareResult LoggingShare::ShareText(const std::string& text, const std::string&) {
  LogInfo("SHARE", std::string("no share sheet or clipboard here; not shared (") + std::to_string(text.size()) + " bytes)");
  return ShareResult::Unavailable;
}

}  // namespace platform
