#pragma once
// Offering the game's share text to the player's other apps. Android hands it
// to the system share sheet; the desktop has no such sheet, so its
// implementation (in the front end) copies the text to the clipboard.
#include <string>
#include <vector>

namespace platform {

enum class ShareResult {
  Shared,      // handed to the system share sheet
  Copied,      // put on the clipboard for the player to paste
  Unavailable  // nothing to share with here (logged)
};

class Share {
 public:
  virtual ~Share() = default;
  /// Offers text; title names the chooser where the platform shows one.
  virtual ShareResult ShareText(const std::string& text, const std::string& title) = 0;
};

/// Headless runs: nothing to share with; logs one line per request.
class LoggingShare final : public Share {
 public:
  ShareResult ShareText(const std::string& text, const std::string& title) override;
};

/// Test double: records every text and answers with `result`.
class RecordingShare final : public Share {
 public:
  ShareResult ShareText(const std::string& text, const std::string& title) override {
    texts.push_back(text);
    titles.push_back(title);
    return result;
  }
  ShareResult result = ShareResult::Copied;
  std::vector<std::string> texts, titles;
};

}  // namespace platform
