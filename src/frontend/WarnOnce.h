#pragma once
// Missing assets are reported once per asset, not once per frame.
#include <string>

namespace frontend {

/// Logs a FRONTEND warning the first time `key` is seen in this process; later calls are silent.
void WarnOnce(const std::string& key, const std::string& message);

}  // namespace frontend
