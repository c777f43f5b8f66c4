/*
 * Drops a warning whose key was inserted before; the mutex guards only the set, so logging happens
 * outside the lock.
 */
#include "frontend/WarnOnce.h"

#include <mutex>
#include <unordered_set>

#include "platform/Log.h"

namespace frontend {

void WarnOnce(const std::string& key, const std::string& message) {
  static std::mutex mutex;
  static std::unordered_set<std::string> seen;
  {
    std::lock_guard lock(mutex);
    if (!seen.insert(key).second) return;
  }
  platform::LogWarning("FRONTEND", message);
}

}  // namespace frontend
